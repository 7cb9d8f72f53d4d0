#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>

#include "net/CurlTransport.h"
#include "tests/net/NetTestServers.h"
#include "tests/support/TestFiles.h"

namespace tabulon::net {
namespace {

using test::MessageOf;
using test::NetTest;

using ThroughFaults = NetTest;

std::vector<std::string> Actions(const std::vector<nlohmann::json>& log) {
  std::vector<std::string> actions;
  for (const auto& entry : log) actions.push_back(entry["action"]);
  return actions;
}

TEST_F(ThroughFaults, EachFaultIsTriedAgainUntilTheAnswerComes) {
  auto server = StartServer("server.log");
  // Every kind of fault once, then a clean pass.
  auto proxy = StartProxy(*server, "proxy.log",
                          {"--script", "500,cut-request,429,cut-response,delay,503,forward", "--delay", "2",
                           "--retry-after", "0"});
  auto options = Options(proxy->Url("/"));
  options.RequestTimeout = std::chrono::milliseconds(700);
  options.Retry.MaxAttempts = 7;
  TCurlTransport transport(options);
  const THttpResponse answer = transport.Send({"PUT", proxy->Url("/echo"), {}, "card"});
  EXPECT_EQ(answer.Status, 200);
  EXPECT_EQ(nlohmann::json::parse(answer.Body)["body"], 4);
  EXPECT_EQ(Actions(Log("proxy.log")),
            (std::vector<std::string>{"500", "cut-request", "429", "cut-response", "delay", "503", "forward"}));
  // The server did the PUT three times: the answers of two were lost on the
  // way (which the address-book code resolves with If-None-Match).
  EXPECT_EQ(Log("server.log").size(), 3u);
}

TEST_F(ThroughFaults, RetryAfterIsWaitedAndTheRetriesEnd) {
  auto server = StartServer("server.log");
  auto proxy = StartProxy(*server, "proxy.log", {"--script", "503,503,503,503", "--retry-after", "1"});
  auto options = Options(proxy->Url("/"));
  options.Retry.MaxAttempts = 2;
  TCurlTransport transport(options);
  const auto start = std::chrono::steady_clock::now();
  // The tries are spent: the last answer is returned as it is.
  EXPECT_EQ(transport.Send(Get(proxy->Url("/ok"))).Status, 503);
  const auto waited = std::chrono::steady_clock::now() - start;
  // The server asked for a second between tries, and got it, although the
  // transport's own waits are a few milliseconds.
  EXPECT_GE(waited, std::chrono::milliseconds(950));
  EXPECT_EQ(Log("proxy.log").size(), 2u);
  EXPECT_TRUE(Log("server.log").empty());

  // The same as an HTTP date two seconds on (a second or more from now,
  // dates being in whole seconds).
  auto dated = StartProxy(*server, "dated.log", {"--script", "503", "--retry-after", "2", "--retry-after-date"});
  options.NamedUrl = dated->Url("/");
  TCurlTransport datedTransport(options);
  const auto datedStart = std::chrono::steady_clock::now();
  EXPECT_EQ(datedTransport.Send(Get(dated->Url("/ok"))).Status, 200);
  EXPECT_GE(std::chrono::steady_clock::now() - datedStart, std::chrono::milliseconds(900));

  // A Retry-After past the cap is waited only up to the cap.
  options.Retry.RetryAfterCap = std::chrono::milliseconds(200);
  auto patient = StartProxy(*server, "patient.log", {"--script", "429", "--retry-after", "3600"});
  options.NamedUrl = patient->Url("/");
  TCurlTransport capped(options);
  EXPECT_EQ(capped.Send(Get(patient->Url("/ok"))).Status, 200);
  EXPECT_EQ(Actions(Log("patient.log")), (std::vector<std::string>{"429", "forward"}));
}

TEST_F(ThroughFaults, ConnectionsCutEveryTimeEndInAnErrorForThatRequestOnly) {
  auto server = StartServer("server.log");
  auto proxy = StartProxy(*server, "proxy.log", {"--script", "cut-request,cut-request,cut-request"});
  auto options = Options(proxy->Url("/"));
  options.Retry.MaxAttempts = 3;
  options.MaxParallel = 1;
  TCurlTransport transport(options);
  // The second request goes to the server directly, past the proxy: the
  // first one's end must not be its end.
  std::vector<THttpRequest> requests{Get(proxy->Url("/ok")), Get(server->Url("/ok"))};
  std::vector<std::string> errors(2);
  std::vector<int> statuses(2);
  transport.SendAll(
      requests,
      [&](size_t i, const THttpResponse& answer, const std::string& error) {
        statuses[i] = answer.Status;
        errors[i] = error;
      },
      nullptr);
  EXPECT_EQ(errors[0], "The connection to 127.0.0.1 was cut before the answer was complete (tried 3 times).");
  EXPECT_EQ(statuses[1], 200);
  EXPECT_TRUE(errors[1].empty());
}

// Many requests through a proxy that spoils a good share of them, by a
// schedule from its seed: every request ends with the server's answer, and
// the proxy did spoil some of every kind.
TEST_F(ThroughFaults, ASeededStormOfFaultsEndsWithEveryRequestAnswered) {
  auto server = StartServer("server.log");
  auto proxy = StartProxy(*server, "proxy.log",
                          {"--seed", "25", "--rate", "0.35", "--delay", "1.5", "--retry-after", "0"});
  auto options = Options(proxy->Url("/"));
  options.RequestTimeout = std::chrono::milliseconds(600);
  options.Retry.MaxAttempts = 10;
  TCurlTransport transport(options);
  std::vector<THttpRequest> requests;
  for (int i = 0; i < 60; ++i) {
    requests.push_back({"PUT", proxy->Url("/echo/" + std::to_string(i)), {{"Content-Type", "text/vcard"}},
                        std::string(100 + i, 'c')});
  }
  std::map<size_t, int> answered;
  transport.SendAll(
      requests,
      [&](size_t i, const THttpResponse& answer, const std::string& error) {
        EXPECT_TRUE(error.empty()) << i << ": " << error;
        answered[i] = answer.Status;
      },
      nullptr);
  ASSERT_EQ(answered.size(), requests.size());
  for (const auto& [i, status] : answered) EXPECT_EQ(status, 200) << i;

  std::set<std::string> kinds;
  for (const auto& action : Actions(Log("proxy.log"))) kinds.insert(action);
  EXPECT_EQ(kinds, (std::set<std::string>{"forward", "500", "503", "429", "cut-request", "cut-response", "delay"}));
  // Every request reached the server at least once, with its whole body.
  std::set<std::string> reached;
  for (const auto& entry : Log("server.log")) {
    reached.insert(entry["path"]);
    const int i = std::stoi(entry["path"].get<std::string>().substr(6));
    EXPECT_EQ(entry["body"], 100 + i);
  }
  EXPECT_EQ(reached.size(), requests.size());
}

}  // namespace
}  // namespace tabulon::net
