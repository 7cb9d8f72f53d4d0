// A recognisable password and token go through every path the transport
// has (good and bad credentials, redirects refused, faults, a server that
// is down, answers too large, a netrc file), and then every output is
// searched for them: what the test process printed, every file written,
// every message and every printable form of the credentials.
#include <gtest/gtest.h>

#include <filesystem>

#include "net/CredentialSources.h"
#include "net/CurlTransport.h"
#include "net/HttpAddress.h"
#include "tests/net/NetTestServers.h"
#include "tests/support/TestFiles.h"

namespace tabulon::net {
namespace {

constexpr const char* Password = "Zq9-RECOGNISABLE-pw-4471";
constexpr const char* Token = "Tk7-RECOGNISABLE-token-0930";

using Secrets = test::NetTest;

TEST_F(Secrets, NoOutputEverShowsThePasswordOrTheToken) {
  std::vector<std::string> said;  // every message and answer we got
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  {
    auto server = StartServer("server.log", {"--user", "alice", "--password", Password, "--token", Token});
    auto other = StartServer("other.log");
    auto proxy = StartProxy(*server, "proxy.log", {"--script", "cut-response,503,500,cut-request", "--retry-after", "0"});
    const std::string netrc = File("netrc", "machine 127.0.0.1 login alice password " + std::string(Password) + "\n");
    std::filesystem::permissions(netrc, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    for (auto credentials : {*FindCredentials({"127.0.0.1", "alice", std::nullopt, std::nullopt, netrc}),
                             *FindCredentials({"127.0.0.1", "", std::nullopt, std::string(Token), {}}),
                             TCredentials::Password("alice", std::string(Password) + "-wrong")}) {
      said.push_back(credentials.Redacted());
      said.push_back(::testing::PrintToString(credentials));
      for (const std::string& named : {server->Url("/"), proxy->Url("/")}) {
        auto options = Options(named);
        options.Credentials = credentials;
        options.MaxResponseBytes = 1000;
        options.Retry.MaxAttempts = 3;
        TCurlTransport transport(options);
        const std::string base = named.substr(0, named.size() - 1);
        std::vector<THttpRequest> requests{
            Get(base + "/basic"), Get(base + "/digest"), Get(base + "/bearer"), Get(base + "/any"),
            Get(base + "/big/5000"), Get(base + "/redirect/302?to=" + other->Url("/basic", "localhost")),
            // Followed on the named server: the address it ends at is ours
            // to report, and must not take the user and password along.
            Get(base + "/redirect/302?to=/basic"), Get(base + "/redirect/307?to=%2Fredirect%2F301%3Fto%3D%2Fany"),
            Get(other->Url("/basic")), Get("http://127.0.0.1:1/down"), Get("http://192.0.2.1/plain"),
            {"PUT", base + "/echo", {{"Content-Type", "text/vcard"}}, "BEGIN:VCARD"}};
        transport.SendAll(
            requests,
            [&](size_t, const THttpResponse& answer, const std::string& error) {
              said.push_back(error);
              said.push_back(answer.Body);
              said.push_back(answer.Url);
              for (const auto& [name, value] : answer.Headers) said.push_back(name + ": " + value);
            },
            nullptr);
      }
    }
    said.push_back(test::MessageOf([] { ParseHttpAddress(std::string("https://alice:") + Password + "@h/"); }));
    said.push_back(test::MessageOf([&] {
      FindCredentials({"h", "alice", std::string(Password), std::string(Token), {}});
    }));
    // The servers saw the good credentials (else this test proves little).
    bool good = false;
    for (const auto& entry : Log("server.log")) good = good || entry["auth"] == "basic:good";
    EXPECT_TRUE(good);
  }
  said.push_back(::testing::internal::GetCapturedStdout());
  said.push_back(::testing::internal::GetCapturedStderr());
  for (const auto& entry : std::filesystem::recursive_directory_iterator(FDir)) {
    if (entry.is_regular_file() && entry.path().filename() != "netrc") said.push_back(test::Slurp(entry.path()));
  }
  for (const std::string& text : said) {
    for (const char* secret : {Password, Token}) {
      EXPECT_EQ(text.find(secret), std::string::npos) << "the secret shows in: " << text.substr(0, 200);
    }
  }
}

}  // namespace
}  // namespace tabulon::net
