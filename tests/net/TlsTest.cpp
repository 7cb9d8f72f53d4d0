#include <gtest/gtest.h>

#include <cstdlib>

#include "net/CurlTransport.h"
#include "tests/net/NetTestServers.h"
#include "tests/support/TestFiles.h"

namespace tabulon::net {
namespace {

using test::MessageOf;

// A throw-away certificate authority and a certificate it signed for
// localhost and 127.0.0.1, made in the test's folder; the server serves
// https with it.
class Tls : public test::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    const std::string dir = FDir.string();
    File("names.cnf", "subjectAltName=DNS:localhost,IP:127.0.0.1\n");
    const std::string openssl = TABULON_OPENSSL;
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const std::string commands =
        openssl + " req -x509" + ec + " -keyout " + dir + "/ca.key -out " + dir +
        "/ca.pem -days 2 -subj /CN=Test-CA -addext basicConstraints=critical,CA:TRUE"
        " -addext keyUsage=critical,keyCertSign && " +
        openssl + " req" + ec + " -keyout " + dir + "/server.key -out " + dir + "/server.csr -subj /CN=localhost && " +
        openssl + " x509 -req -in " + dir + "/server.csr -CA " + dir + "/ca.pem -CAkey " + dir +
        "/ca.key -CAcreateserial -out " + dir + "/server.pem -days 2 -extfile " + dir + "/names.cnf";
    ASSERT_EQ(std::system(("(" + commands + ") >/dev/null 2>&1").c_str()), 0) << commands;
    FServer = StartServer("server.log", {"--tls", dir + "/server.pem", dir + "/server.key", "--user", "alice",
                                         "--password", "pw-1"});
    FCa = dir + "/ca.pem";
  }
  std::string Https(const std::string& path, const std::string& host = "localhost") const {
    return "https://" + host + ":" + std::to_string(FServer->Port()) + path;
  }

  std::unique_ptr<test::TLocalProcess> FServer;
  std::string FCa;
};

TEST_F(Tls, AnUnknownAuthorityIsRefusedAndTheNamedOneTrusted) {
  TCurlTransport system(Options(Https("/")));
  const std::string refused = MessageOf([&] { system.Send(Get(Https("/ok"))); });
  EXPECT_NE(refused.find("The certificate of localhost was refused"), std::string::npos) << refused;
  EXPECT_NE(refused.find("--ca-file"), std::string::npos) << refused;
  EXPECT_TRUE(Log("server.log").empty());

  auto options = Options(Https("/"));
  options.CaFile = FCa;
  options.Credentials = TCredentials::Password("alice", "pw-1");
  TCurlTransport trusting(options);
  EXPECT_EQ(trusting.Send(Get(Https("/ok"))).Body, "ok");
  EXPECT_EQ(trusting.Send(Get(Https("/any"))).Status, 200);
  EXPECT_EQ(Log("server.log").back()["auth"], "digest:good");

  options.CaFile = (FDir / "absent.pem").string();
  EXPECT_NE(MessageOf([&] { TCurlTransport missing(options); }).find("Cannot read the certificate file"),
            std::string::npos);
}

TEST_F(Tls, RedirectsMayNeitherDowngradeNorLeaveTheHost) {
  auto plain = StartServer("plain.log");
  auto options = Options(Https("/"));
  options.CaFile = FCa;
  options.Credentials = TCredentials::Password("alice", "pw-1", TAuthScheme::Basic);
  TCurlTransport transport(options);

  EXPECT_EQ(transport.Send(Get(Https("/redirect/301?to=/basic"))).Status, 200);
  EXPECT_EQ(Log("server.log").back()["auth"], "basic:good");

  const std::string down = MessageOf([&] { transport.Send(Get(Https("/redirect/302?to=" + plain->Url("/ok", "localhost")))); });
  EXPECT_NE(down.find("localhost redirected the request to http://localhost, which is not followed"),
            std::string::npos) << down;
  EXPECT_TRUE(Log("plain.log").empty());

  const std::string away = MessageOf([&] { transport.Send(Get(Https("/redirect/308?to=" + Https("/basic", "127.0.0.1")))); });
  EXPECT_NE(away.find("redirected the request to https://127.0.0.1"), std::string::npos) << away;
  // The server behind 127.0.0.1 is the same one: it saw no second request.
  EXPECT_EQ(Log("server.log").back()["path"], "/redirect/308");
}

}  // namespace
}  // namespace tabulon::net
