// The upload through a network that misbehaves: the real transport (curl,
// retries, time limits) talks to Radicale through the tests' fault proxy,
// which on a schedule from its seed cuts connections mid-request and
// mid-response, holds answers past the time limit, and answers 500, 503
// and 429 with Retry-After. Whatever it does, every contact must end on
// the server exactly once (read back from Radicale directly, not through
// the proxy) and the summary must tell the truth.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "carddav/CardCompare.h"
#include "carddav/CardText.h"
#include "carddav/DavUrl.h"
#include "carddav/UploadRun.h"
#include "net/CurlTransport.h"
#include "tests/carddav/FakeDavServer.h"
#include "tests/carddav/PlainHttpTransport.h"
#include "tests/carddav/RadicaleBook.h"
#include "tests/net/LocalProcess.h"
#include "tests/support/TempFolder.h"

namespace tabulon::carddav {
namespace {

constexpr std::string_view kSource = "people.xlsx, sheet Sheet1, UIDs from column A";
constexpr int kContacts = 300;

std::vector<std::string> Contacts() {
  std::vector<std::string> cards;
  for (int i = 0; i < kContacts; ++i) {
    const std::string n = std::to_string(i);
    cards.push_back(test::Card("row-" + n + " a/b?c", "Person " + n, "+1 555 " + std::to_string(1000 + i)));
  }
  return cards;
}

class RadicaleThroughFaults : public test::RadicaleBook, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    FProxy.reset();
    RadicaleBook::TearDown();
  }

  // The proxy in front of Radicale: a fifth of the requests spoilt, by
  // every kind of fault, in an order drawn from `seed`.
  void StartProxy(int seed) {
    FProxy = std::make_unique<tabulon::test::TLocalProcess>(
        TABULON_PYTHON3,
        std::vector<std::string>{std::string(TABULON_NET_TESTS) + "/fault_proxy.py", "--target",
                                 std::to_string(FServer->Port()), "--log", (FDir / "proxy.log").string(), "--seed",
                                 std::to_string(seed), "--rate", "0.2", "--delay", "1.5", "--retry-after", "1"});
  }

  // The transport as the program makes it, with a short time limit (the
  // proxy's delays outlast it) and short waits between tries.
  net::TTransportOptions Options() const {
    net::TTransportOptions options;
    options.NamedUrl = FProxy->Url("/");
    options.Credentials = net::TCredentials::Password("alice", test::kAlicePassword);
    options.ConnectTimeout = std::chrono::milliseconds(2000);
    options.RequestTimeout = std::chrono::milliseconds(800);
    // Ten tries: the chance of a request spoilt every time is 0.2^10.
    options.Retry.MaxAttempts = 10;
    options.Retry.FirstWait = std::chrono::milliseconds(10);
    options.Retry.LongestWait = std::chrono::milliseconds(100);
    options.Retry.RetryAfterCap = std::chrono::milliseconds(2000);
    return options;
  }

  TUploadRun Upload(const std::vector<std::string>& cards) {
    net::TCurlTransport transport(Options());
    const TAddressBook book = FindAddressBook(transport, ParseUrl(FProxy->Url("/")), "");
    TUploadOptions options;
    options.Source = std::string(kSource);
    options.Batch = 40;
    return RunUpload(transport, book, cards, options);
  }

  // What Radicale holds, asked directly.
  std::vector<TServerCard> OnServer() {
    test::TPlainHttpTransport transport("alice", test::kAlicePassword);
    return ReadServerCards(transport, ParseUrl(FServer->Origin() + "/alice/contacts/"));
  }

  // The proxy's actions on the PUTs, counted by kind.
  std::map<std::string, int> FaultsOnWrites() const {
    std::map<std::string, int> counts;
    for (const std::string& line : tabulon::test::LogLines((FDir / "proxy.log").string())) {
      const nlohmann::json entry = nlohmann::json::parse(line);
      // A request cut before its first line was read has no method.
      if (entry["action"] == "cut-request" || entry.value("method", "") == "PUT") ++counts[entry["action"]];
    }
    return counts;
  }

  std::unique_ptr<tabulon::test::TLocalProcess> FProxy;
};

TEST_P(RadicaleThroughFaults, EveryContactArrivesExactlyOnceAndTheSummaryIsTrue) {
  StartProxy(GetParam());
  const std::vector<std::string> cards = Contacts();
  const TUploadRun run = Upload(cards);

  EXPECT_EQ(run.Result.Created, kContacts) << UploadReport(run);
  EXPECT_EQ(run.Result.Failed, 0) << UploadReport(run);
  EXPECT_EQ(run.Result.Updated + run.Result.Unchanged + run.Result.Deleted, 0) << UploadReport(run);
  EXPECT_EQ(FailedCards(run), "");

  // Every kind of fault hit the writes (the seeds are chosen so; a change
  // of the proxy's draw shows here rather than as a test that tests less).
  const std::map<std::string, int> faults = FaultsOnWrites();
  for (const char* kind : {"cut-request", "cut-response", "delay", "500", "503", "429"})
    EXPECT_GT(faults.count(kind) ? faults.at(kind) : 0, 0) << kind;

  const std::vector<TServerCard> stored = OnServer();
  EXPECT_EQ(stored.size(), cards.size());
  std::map<std::string, int> copies;
  for (const TServerCard& there : stored) ++copies[there.Uid];
  for (const std::string& card : cards) {
    const std::string uid = *PropertyValue(card, "UID");
    EXPECT_EQ(copies[uid], 1) << uid;
    for (const TServerCard& there : stored) {
      if (there.Uid != uid) continue;
      EXPECT_EQ(there.Comparable, ComparableForm(card)) << uid;
    }
  }

  // A second run through the same faults finds everything in place and
  // sends nothing.
  const TUploadRun again = Upload(cards);
  EXPECT_EQ(again.Result.Unchanged, kContacts) << UploadReport(again);
  EXPECT_EQ(again.Result.Failed, 0) << UploadReport(again);
  EXPECT_EQ(OnServer().size(), cards.size());
}

// Each seed costs about twenty seconds under the sanitizers, so a plain
// test run takes one; `make faults` runs every seed the fault schedule was
// checked with (TABULON_FAULT_SEEDS="1 7 2026").
std::vector<int> FaultSeeds() {
  const char* listed = std::getenv("TABULON_FAULT_SEEDS");
  std::vector<int> seeds;
  std::istringstream words(listed ? listed : "");
  for (int seed = 0; words >> seed;) seeds.push_back(seed);
  if (seeds.empty()) seeds.push_back(2026);
  return seeds;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RadicaleThroughFaults, ::testing::ValuesIn(FaultSeeds()));

}  // namespace
}  // namespace tabulon::carddav
