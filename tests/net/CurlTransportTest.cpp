#include "net/CurlTransport.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

#include "tests/net/NetTestServers.h"
#include "tests/support/TestFiles.h"

namespace tabulon::net {
namespace {

using test::MessageOf;
using test::NetTest;

using CurlTransport = NetTest;

TEST_F(CurlTransport, SendsTheRequestAsGivenAndReturnsTheAnswer) {
  auto server = StartServer("server.log");
  TCurlTransport transport(Options(server->Url("/")));

  const THttpResponse ok = transport.Send(Get(server->Url("/ok")));
  EXPECT_EQ(ok.Status, 200);
  EXPECT_EQ(ok.Body, "ok");
  EXPECT_EQ(ok.Url, server->Url("/ok"));
  EXPECT_EQ(HeaderValue(ok.Headers, "content-length"), "2");

  // A body goes with its own Content-Type, and without curl's Expect or a
  // form type when the caller gives none.
  const std::string card(200'000, 'v');
  THttpResponse put = transport.Send({"PUT", server->Url("/echo"), {{"Content-Type", "text/vcard"}}, card});
  auto echo = nlohmann::json::parse(put.Body);
  EXPECT_EQ(echo["method"], "PUT");
  EXPECT_EQ(echo["body"], card.size());
  EXPECT_EQ(echo["type"], "text/vcard");
  EXPECT_TRUE(echo["expect"].is_null());
  echo = nlohmann::json::parse(transport.Send({"PROPFIND", server->Url("/echo"), {{"Depth", "1"}}, "<x/>"}).Body);
  EXPECT_EQ(echo["method"], "PROPFIND");
  EXPECT_TRUE(echo["type"].is_null());
  echo = nlohmann::json::parse(transport.Send({"DELETE", server->Url("/echo"), {}, ""}).Body);
  EXPECT_EQ(echo["method"], "DELETE");
  EXPECT_EQ(echo["body"], 0);
}

TEST_F(CurlTransport, AnErrorStatusIsAnAnswerAndOnlyPassingOnesAreTriedAgain) {
  auto server = StartServer("server.log");
  auto options = Options(server->Url("/"));
  options.Retry.MaxAttempts = 3;
  options.Retry.RetryAfterCap = std::chrono::milliseconds(50);  // the server asks for 1 s
  TCurlTransport transport(options);
  struct TCase {
    int Status;
    size_t Tries;
  } cases[] = {{404, 1}, {412, 1}, {501, 1}, {500, 3}, {502, 3}, {503, 3}, {429, 3}};
  size_t before = 0;
  for (const TCase& c : cases) {
    const std::string path = "/status/" + std::to_string(c.Status);
    EXPECT_EQ(transport.Send(Get(server->Url(path))).Status, c.Status);
    const auto log = Log("server.log");
    EXPECT_EQ(log.size() - before, c.Tries) << c.Status;
    before = log.size();
  }
}

TEST_F(CurlTransport, AnAnswerPastTheCapIsRefused) {
  auto server = StartServer("server.log");
  auto options = Options(server->Url("/"));
  options.MaxResponseBytes = 100'000;
  TCurlTransport transport(options);
  // The headers count too: a body of exactly the cap does not fit.
  EXPECT_EQ(transport.Send(Get(server->Url("/big/90000"))).Body.size(), 90'000u);
  // Compressed, the cap holds for what it inflates to.
  EXPECT_EQ(transport.Send(Get(server->Url("/gzip/50000"))).Body, std::string(50'000, '\0'));
  for (const char* path : {"/big/100001", "/chunked/300000", "/big/50000000", "/gzip/50000000"}) {
    EXPECT_EQ(MessageOf([&] { transport.Send(Get(server->Url(path))); }),
              "The answer from 127.0.0.1 is larger than 100000 bytes: it was refused.")
        << path;
  }
  // Not tried again: the answer would be as large next time.
  EXPECT_EQ(Log("server.log").size(), 6u);
  // Headers without end count as well, in number as in bytes.
  EXPECT_EQ(transport.Send(Get(server->Url("/headers/900"))).Status, 200);
  EXPECT_NE(MessageOf([&] { transport.Send(Get(server->Url("/headers/1500"))); }).find("is larger than"),
            std::string::npos);
}

TEST_F(CurlTransport, RedirectsAreFollowedOnlyOnTheSameHostWithoutDowngrade) {
  auto server = StartServer("server.log");
  auto other = StartServer("other.log");
  TCurlTransport transport(Options(server->Url("/")));
  const auto redirect = [&](int code, const std::string& to) {
    return server->Url("/redirect/" + std::to_string(code) + "?to=" + to);
  };

  // Plain http to plain http on the same loopback host: no downgrade.
  THttpResponse followed = transport.Send(Get(redirect(302, "/ok")));
  EXPECT_EQ(followed.Status, 200);
  EXPECT_EQ(followed.Url, server->Url("/ok"));

  // 307 keeps the method and body; 303 turns them into a GET.
  auto echo = nlohmann::json::parse(transport.Send({"PUT", redirect(307, "/echo"), {}, "abc"}).Body);
  EXPECT_EQ(echo["method"], "PUT");
  EXPECT_EQ(echo["body"], 3);
  echo = nlohmann::json::parse(transport.Send({"PUT", redirect(303, "/echo"), {}, "abc"}).Body);
  EXPECT_EQ(echo["method"], "GET");
  EXPECT_EQ(echo["body"], 0);

  // Another host (localhost is not 127.0.0.1), or a loop: refused.
  const std::string elsewhere = MessageOf([&] { transport.Send(Get(redirect(301, other->Url("/ok", "localhost")))); });
  EXPECT_NE(elsewhere.find("127.0.0.1 redirected the request to http://localhost"), std::string::npos) << elsewhere;
  EXPECT_TRUE(Log("other.log").empty());
  const std::string loop = MessageOf([&] { transport.Send(Get(server->Url("/redirect/302?to=/redirect/302"))); });
  EXPECT_NE(loop.find("too many times"), std::string::npos) << loop;

  // A 3xx without Location is an answer like any other.
  EXPECT_EQ(transport.Send(Get(server->Url("/status/304"))).Status, 304);
}

TEST_F(CurlTransport, CredentialsGoOnlyToTheNamedServer) {
  const std::vector<std::string> users{"--user", "alice", "--password", "pw-1", "--token", "tok-1"};
  auto server = StartServer("server.log", users);
  auto other = StartServer("other.log", users);

  struct TCase {
    TCredentials Who;
    const char* Path;
    const char* Seen;  // what the named server saw with the answer 200
  } cases[] = {
      {TCredentials::Password("alice", "pw-1", TAuthScheme::Basic), "/basic", "basic:good"},
      {TCredentials::Password("alice", "pw-1", TAuthScheme::Digest), "/digest", "digest:good"},
      {TCredentials::Password("alice", "pw-1"), "/digest", "digest:good"},
      {TCredentials::Password("alice", "pw-1"), "/basic", "basic:good"},
      {TCredentials::Token("tok-1"), "/bearer", "bearer:good"},
  };
  for (const TCase& c : cases) {
    auto options = Options(server->Url("/"));
    options.Credentials = c.Who;
    TCurlTransport transport(options);
    const THttpResponse answer = transport.Send(Get(server->Url(c.Path)));
    EXPECT_EQ(answer.Status, 200) << c.Path << " " << c.Who.Redacted();
    EXPECT_EQ(Log("server.log").back()["auth"], c.Seen) << c.Path;
    // A body goes again, whole, after a round of authentication.
    EXPECT_EQ(transport.Send({"PUT", server->Url(c.Path), {}, std::string(100'000, 'b')}).Status, 200) << c.Path;
    EXPECT_EQ(Log("server.log").back()["body"], 100'000) << c.Path;
    EXPECT_EQ(Log("server.log").back()["auth"], c.Seen) << c.Path;
    // The same credentials on another port of the same machine, directly or
    // by a redirect: never sent.
    EXPECT_EQ(transport.Send(Get(other->Url(c.Path))).Status, 401);
    EXPECT_THROW(transport.Send(Get(server->Url("/redirect/302?to=" + other->Url(c.Path, "localhost")))), ENetError);
  }
  for (const auto& entry : Log("other.log")) EXPECT_EQ(entry["auth"], "none") << entry.dump();
  EXPECT_EQ(Log("other.log").size(), std::size(cases));

  // A wrong password is the server's 401, not an error of the transport.
  auto options = Options(server->Url("/"));
  options.Credentials = TCredentials::Password("alice", "wrong");
  EXPECT_EQ(TCurlTransport(options).Send(Get(server->Url("/basic"))).Status, 401);
}

TEST_F(CurlTransport, WhenBothSchemesMayDoTheFirstAnswerSettlesIt) {
  auto server = StartServer("server.log", {"--user", "alice", "--password", "pw-1"});
  auto options = Options(server->Url("/"));
  options.Credentials = TCredentials::Password("alice", "pw-1");
  TCurlTransport transport(options);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(transport.Send(Get(server->Url("/basic"))).Status, 200);
  // One round to learn that the server takes Basic, then Basic at once.
  std::vector<std::string> seen;
  for (const auto& entry : Log("server.log")) seen.push_back(entry["auth"]);
  EXPECT_EQ(seen, (std::vector<std::string>{"none", "basic:good", "basic:good", "basic:good"}));
}

TEST_F(CurlTransport, PlainHttpOnlyToLoopbackUnlessAllowed) {
  for (const char* named : {"http://192.0.2.1/dav/", "http://dav.example.com/", "http://[2001:db8::1]/"}) {
    const std::string message = MessageOf([&] { TCurlTransport transport(Options(named)); });
    EXPECT_NE(message.find("Refusing plain http to"), std::string::npos) << message;
    EXPECT_NE(message.find("--allow-http"), std::string::npos) << message;
    auto allowed = Options(named);
    allowed.AllowHttp = true;
    EXPECT_NO_THROW(TCurlTransport transport(allowed));
  }
  // Nor to such a host when the named one is https: refused before sending.
  TCurlTransport transport(Options("https://dav.example.com/"));
  EXPECT_NE(MessageOf([&] { transport.Send(Get("http://192.0.2.1/x")); }).find("Refusing plain http to 192.0.2.1"),
            std::string::npos);
  EXPECT_NE(MessageOf([&] { transport.Send(Get("ftp://192.0.2.1/x")); }).find("Only http and https"),
            std::string::npos);
  EXPECT_NE(MessageOf([&] { transport.Send({"GET", "https://dav.example.com/", {{"Authorization", "Basic x"}}, ""}); })
                .find("Authorization"),
            std::string::npos);
  EXPECT_NE(MessageOf([&] { transport.Send({"GET", "https://dav.example.com/", {{"X-A", "1\r\nX-B: 2"}}, ""}); })
                .find("no line breaks"),
            std::string::npos);
}

// The proxy the user's environment names is the entry point's to pass on:
// the library reads no environment, so a stray variable changes nothing.
TEST_F(CurlTransport, TheEnvironmentsProxyVariablesAreNotRead) {
  auto server = StartServer("server.log");
  for (const char* name : {"http_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"}) ::setenv(name, "http://127.0.0.1:1", 1);
  TCurlTransport transport(Options(server->Url("/")));
  const std::string answer = transport.Send(Get(server->Url("/ok"))).Body;
  for (const char* name : {"http_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"}) ::unsetenv(name);
  EXPECT_EQ(answer, "ok");
}

TEST_F(CurlTransport, AServerThatIsDownOrSilentGivesAClearMessage) {
  // A port nobody listens on: bound, then closed.
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), size), 0);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(probe);
  const std::string down = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
  auto options = Options(down);
  options.Retry.MaxAttempts = 3;
  TCurlTransport transport(options);
  EXPECT_EQ(MessageOf([&] { transport.Send(Get(down)); }),
            "Could not connect to 127.0.0.1: the server is down or does not accept connections (tried 3 times).");

  auto server = StartServer("server.log");
  options = Options(server->Url("/"));
  options.RequestTimeout = std::chrono::milliseconds(300);
  options.Retry.MaxAttempts = 2;
  TCurlTransport impatient(options);
  EXPECT_EQ(MessageOf([&] { impatient.Send(Get(server->Url("/slow/2000"))); }),
            "127.0.0.1 did not answer within 1 second (tried 2 times).");
  EXPECT_EQ(Log("server.log").size(), 2u);
}

TEST_F(CurlTransport, SendAllKeepsAFewRequestsInFlightAndAnswersEachOne) {
  auto server = StartServer("server.log");
  auto options = Options(server->Url("/"));
  options.MaxParallel = 3;
  TCurlTransport transport(options);
  std::vector<THttpRequest> requests;
  for (int i = 0; i < 10; ++i) requests.push_back(Get(server->Url("/slow/150")));
  requests.push_back(Get("ftp://127.0.0.1/refused"));
  requests.push_back(Get(server->Url("/status/404")));
  std::vector<int> statuses(requests.size(), -1);
  std::vector<std::string> errors(requests.size());
  transport.SendAll(
      requests,
      [&](size_t index, const THttpResponse& answer, const std::string& error) {
        ASSERT_EQ(statuses.at(index), -1) << "answered twice: " << index;
        statuses[index] = answer.Status;
        errors[index] = error;
      },
      [] { return false; });
  for (int i = 0; i < 10; ++i) EXPECT_EQ(statuses[i], 200) << i;
  EXPECT_EQ(statuses[10], 0);
  EXPECT_NE(errors[10].find("Only http and https"), std::string::npos);
  EXPECT_EQ(statuses[11], 404);
  EXPECT_TRUE(errors[11].empty());
  int most = 0;
  for (const auto& entry : Log("server.log")) most = std::max(most, entry["in_flight"].get<int>());
  EXPECT_LE(most, 3);
  EXPECT_GE(most, 2);
}

TEST_F(CurlTransport, CancellingStopsBeforeTheNextRequest) {
  auto server = StartServer("server.log");
  auto options = Options(server->Url("/"));
  options.MaxParallel = 2;
  TCurlTransport transport(options);
  std::vector<THttpRequest> requests(20, Get(server->Url("/slow/50")));
  size_t answered = 0;
  transport.SendAll(
      requests, [&](size_t, const THttpResponse& answer, const std::string&) { answered += answer.Status == 200; },
      [&] { return answered >= 3; });
  EXPECT_GE(answered, 3u);
  EXPECT_LE(answered, 4u);  // the one still in flight ends
  EXPECT_EQ(Log("server.log").size(), answered);

  // A callback may send again (as the address-book code fetches a card it
  // could not write) while the batch goes on.
  std::vector<int> outer;
  transport.SendAll(
      std::vector<THttpRequest>(5, Get(server->Url("/slow/50"))),
      [&](size_t, const THttpResponse& answer, const std::string&) {
        outer.push_back(answer.Status);
        EXPECT_EQ(transport.Send(Get(server->Url("/ok"))).Body, "ok");
      },
      [] { return false; });
  EXPECT_EQ(outer, std::vector<int>(5, 200));

  // A callback that throws leaves the transport usable.
  EXPECT_THROW(transport.SendAll(
                   requests, [](size_t, const THttpResponse&, const std::string&) { throw std::runtime_error("stop"); },
                   [] { return false; }),
               std::runtime_error);
  EXPECT_EQ(transport.Send(Get(server->Url("/ok"))).Status, 200);
}

}  // namespace
}  // namespace tabulon::net
