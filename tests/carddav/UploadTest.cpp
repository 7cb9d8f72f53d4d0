/*
 * Drives whole uploads against an in-memory CardDAV fake, then checks the run's counts, the text
 * of its report and the requests the fake recorded. Upload finds the address book, fills the
 * options, clears the request log and calls RunUpload, so Sent() in each test sees only that run.
 * Some tests set the fake's Before hook, LoseAnswer, Unreachable or Fixed answers to change the
 * server between reading and writing, or to cut or refuse answers. The last tests call
 * ReadServerCards directly, with a batch size and TServerLimits, to check batching and the limits
 * that stop a read before anything is written.
 */
#include <gtest/gtest.h>

#include "carddav/CardCompare.h"
#include "carddav/CardDavError.h"
#include "carddav/CardText.h"
#include "carddav/UploadRun.h"
#include "tests/carddav/FakeDavServer.h"

namespace tabulon::carddav {
namespace {

using test::Card;
using test::TFakeDavServer;

// The source stamped into every card this run sends; DeleteMissing and the plan use it to tell
// this sheet's cards from cards of another sheet or program.
constexpr std::string_view kBookSource = "book.xlsx, sheet Sheet1, UIDs from names";

// A batch of two makes three cards already need two multiget REPORTs, so batching shows in small
// tests; deleteMissing and dryRun go straight into the options.
TUploadRun Upload(TFakeDavServer& server, const std::vector<std::string>& cards, bool deleteMissing = false,
                  bool dryRun = false) {
  const TAddressBook book = FindAddressBook(server, ParseUrl(server.Origin + server.BookPath), "");
  TUploadOptions options;
  options.Source = std::string(kBookSource);
  options.DeleteMissing = deleteMissing;
  options.DryRun = dryRun;
  options.Batch = 2;
  // Cleared here so the requests of an earlier setup upload in the same test are not counted with
  // this run's.
  server.Requests.clear();
  return RunUpload(server, book, cards, options);
}

TEST(Upload, FirstRunCreatesAllAndASecondSendsNothing) {
  TFakeDavServer server;
  const std::vector<std::string> cards = {Card("u1", "Ann", "1"), Card("u2", "Bob", "2"), Card("u3", "Cy", "3")};
  const TUploadRun first = Upload(server, cards);
  EXPECT_EQ(first.Result.Created, 3);
  EXPECT_EQ(first.Result.Failed, 0);
  // One PUT per card; the If-None-Match: * checked below makes each write a pure create that
  // cannot replace a card someone else put at that address.
  ASSERT_EQ(server.Sent("PUT").size(), 3u);
  for (const net::THttpRequest& put : server.Sent("PUT")) {
    EXPECT_EQ(HeaderOf(put.Headers, "If-None-Match"), "*");
    EXPECT_EQ(PropertyValue(put.Body, kSourceProperty), std::string(kBookSource));
  }
  // A new card's address is the book's path plus its UID and ".vcf".
  EXPECT_EQ(server.Cards.count("/dav/alice/contacts/u1.vcf"), 1u);

  // Same rows again: every server card still fits its digest, so all three steps are Unchanged and
  // no PUT goes out.
  const TUploadRun second = Upload(server, cards);
  EXPECT_EQ(second.Result.Unchanged, 3);
  EXPECT_TRUE(server.Sent("PUT").empty());
  // Three members read two to a REPORT.
  EXPECT_EQ(server.Sent("REPORT").size(), 2u);
  // The summary counts the steps by kind; this run only had unchanged ones.
  EXPECT_NE(UploadSummary(second).find("Created: 0, updated: 0, unchanged: 3, deleted: 0, failed: 0"),
            std::string::npos);
}

TEST(Upload, AChangedRowIsUpdatedIfMatchingTheServersETag) {
  TFakeDavServer server;
  Upload(server, {Card("u1", "Ann", "1"), Card("u2", "Bob", "2")});
  // Read before the second run: the update's If-Match must carry exactly this ETag.
  const std::string etag = server.Cards["/dav/alice/contacts/u2.vcf"].ETag;
  const TUploadRun run = Upload(server, {Card("u1", "Ann", "1"), Card("u2", "Bob", "22")});
  EXPECT_EQ(run.Result.Updated, 1);
  EXPECT_EQ(run.Result.Unchanged, 1);
  ASSERT_EQ(server.Sent("PUT").size(), 1u);
  EXPECT_EQ(HeaderOf(server.Sent("PUT")[0].Headers, "If-Match"), etag);
  // Compared through ComparableForm, since the stored card also holds the properties MakeOurCard
  // adds and the sheet's card lacks.
  EXPECT_EQ(ComparableForm(server.Cards["/dav/alice/contacts/u2.vcf"].Text), ComparableForm(Card("u2", "Bob", "22")));
}

// Someone changes the card between our reading and our writing: the
// If-Match fails, the card is fetched, differs, and is not overwritten.
TEST(Upload, ACardChangedOnTheServerMeanwhileIsReportedNotOverwritten) {
  TFakeDavServer server;
  Upload(server, {Card("u1", "Ann", "1")});
  const std::string path = "/dav/alice/contacts/u1.vcf";
  // Before runs ahead of each request the fake answers; on the PUT it replaces the card first, so
  // the ETag read earlier no longer matches and the If-Match fails.
  server.Before = [&](const net::THttpRequest& request) {
    if (request.Method == "PUT") server.Put(path, Card("u1", "Ann", "555"));
  };
  const TUploadRun run = Upload(server, {Card("u1", "Ann", "2")});
  EXPECT_EQ(run.Result.Failed, 1);
  EXPECT_NE(UploadReport(run).find("changed on the server meanwhile: not overwritten"), std::string::npos)
      << UploadReport(run);
  // The other writer's version stays on the server.
  EXPECT_EQ(ComparableForm(server.Cards[path].Text), ComparableForm(Card("u1", "Ann", "555")));
  // FailedCards returns the sheet's card that was not written.
  EXPECT_EQ(ComparableForm(FailedCards(run)), ComparableForm(Card("u1", "Ann", "2")));
}

// The write arrived but its answer was lost; the retry got 412. The card
// there is ours: it counts as written.
TEST(Upload, A412AfterALostAnswerIsSettledByFetchingTheCard) {
  TFakeDavServer server;
  // A PUT to this path is applied, but its answer is dropped.
  server.LoseAnswer = {"/dav/alice/contacts/u1.vcf"};
  const TUploadRun run = Upload(server, {Card("u1", "Ann", "1"), Card("u2", "Bob", "2")});
  EXPECT_EQ(run.Result.Created, 2);
  EXPECT_EQ(run.Result.Failed, 0);
  // One GET: only the card whose answer was lost is fetched to settle the 412; u2's write needed
  // none.
  EXPECT_EQ(server.Sent("GET").size(), 1u);
}

TEST(Upload, AForeignCardWithOurUidIsLeftAloneAndTheContactFails) {
  TFakeDavServer server;
  // A card at another address with the same UID and no source of ours: the plan marks it Theirs.
  server.Put("/dav/alice/contacts/theirs.vcf", Card("u1", "Ann (phone)", "9"));
  // DeleteMissing is on, yet the foreign card is neither deleted nor joined by a second card with
  // the same UID.
  const TUploadRun run = Upload(server, {Card("u1", "Ann", "1")}, true);
  EXPECT_EQ(run.Result.Failed, 1);
  EXPECT_TRUE(server.Sent("PUT").empty());
  EXPECT_TRUE(server.Sent("DELETE").empty());
  EXPECT_NE(UploadReport(run).find("another program's card has this UID"), std::string::npos);
  EXPECT_FALSE(FailedCards(run).empty());
}

TEST(Upload, DeleteMissingRemovesOnlyThisSheetsCards) {
  TFakeDavServer server;
  Upload(server, {Card("u1", "Ann", "1"), Card("u2", "Bob", "2")});
  server.Put("/dav/alice/contacts/foreign.vcf", Card("f1", "Foreign", "3"));
  // One card with no source and one marked with another sheet's source: neither belongs to this
  // sheet.
  server.Put("/dav/alice/contacts/other.vcf",
             MakeOurCard(Card("o1", "Other sheet", "4"), "other.xlsx, sheet X, UIDs from names").Bytes);
  // Without the flag nothing is deleted.
  EXPECT_EQ(Upload(server, {Card("u1", "Ann", "1")}).Result.Deleted, 0);
  // Two cards of ours plus the two added ones: nothing was removed.
  EXPECT_EQ(server.Cards.size(), 4u);
  // u2's row is gone and the flag is set now.
  const TUploadRun run = Upload(server, {Card("u1", "Ann", "1")}, true);
  EXPECT_EQ(run.Result.Deleted, 1);
  EXPECT_EQ(run.Result.Failed, 0);
  ASSERT_EQ(server.Sent("DELETE").size(), 1u);
  EXPECT_EQ(server.Sent("DELETE")[0].Url, server.Origin + "/dav/alice/contacts/u2.vcf");
  // The DELETE carries the card's ETag, so a card changed since it was read is not removed.
  EXPECT_FALSE(HeaderOf(server.Sent("DELETE")[0].Headers, "If-Match").empty());
  EXPECT_EQ(server.Cards.count("/dav/alice/contacts/foreign.vcf"), 1u);
  EXPECT_EQ(server.Cards.count("/dav/alice/contacts/other.vcf"), 1u);
}

TEST(Upload, ADryRunSendsNothingAndSaysWhatItWouldDo) {
  TFakeDavServer server;
  Upload(server, {Card("u1", "Ann", "1"), Card("u2", "Bob", "2")});
  // Second run: u1 changed, u3 is new, u2 is gone, with both DeleteMissing and DryRun set.
  const TUploadRun run = Upload(server, {Card("u1", "Ann", "11"), Card("u3", "Cy", "3")}, true, true);
  EXPECT_TRUE(server.Sent("PUT").empty());
  EXPECT_TRUE(server.Sent("DELETE").empty());
  const std::string report = UploadReport(run);
  EXPECT_NE(report.find("update: Ann <u1>"), std::string::npos) << report;
  EXPECT_NE(report.find("create: Cy <u3>"), std::string::npos) << report;
  // A card to delete has no row behind it, and the report names it by its UID.
  EXPECT_NE(report.find("delete: the card <u2>"), std::string::npos) << report;
  // The dry run still ends with the counts it would have made.
  EXPECT_NE(report.find("would create 1, update 1, delete 1"), std::string::npos) << report;
}

// The server goes away in the middle: what did not arrive fails, with
// the transport's reason, and is kept in the failed cards.
TEST(Upload, WritesThatGetNoAnswerFailAndAreKept) {
  TFakeDavServer server;
  // Requests to this path fail as a transport error.
  server.Unreachable = {"/dav/alice/contacts/u2.vcf"};
  const TUploadRun run = Upload(server, {Card("u1", "Ann", "1"), Card("u2", "Bob", "2")});
  // u1 is still created: one failed write does not stop the others.
  EXPECT_EQ(run.Result.Created, 1);
  EXPECT_EQ(run.Result.Failed, 1);
  // The reason is the transport's message, which starts with the host.
  EXPECT_NE(UploadReport(run).find("failed: Bob <u2>: dav.example: the connection was cut"), std::string::npos)
      << UploadReport(run);
  EXPECT_EQ(PropertyValue(FailedCards(run), "UID"), "u2");
}

// An ETag goes back in a header: one holding a line break would let the
// server add headers of its choosing. It is taken as none, and the card
// is not changed.
TEST(Upload, AnETagThatCouldInjectHeadersIsNotSentBack) {
  TFakeDavServer server;
  Upload(server, {Card("u1", "Ann", "1")});
  // Set on the stored card, so the next listing hands this ETag back.
  server.Cards["/dav/alice/contacts/u1.vcf"].ETag = "\"e\"\r\nX-Injected: 1";
  const TUploadRun run = Upload(server, {Card("u1", "Ann", "2")});
  // The changed row fails rather than being sent without an If-Match.
  EXPECT_EQ(run.Result.Failed, 1);
  EXPECT_TRUE(server.Sent("PUT").empty());
  EXPECT_NE(UploadReport(run).find("no ETag"), std::string::npos) << UploadReport(run);
}

TEST(Upload, ARefusedWriteSaysWhy) {
  TFakeDavServer server;
  // A 403 with no headers or body: the report turns the status into a reason of its own.
  server.Fixed["PUT /dav/alice/contacts/u1.vcf"] = {403, {}, {}, {}};
  const TUploadRun run = Upload(server, {Card("u1", "Ann", "1")});
  EXPECT_EQ(run.Result.Failed, 1);
  EXPECT_NE(UploadReport(run).find("read-only"), std::string::npos) << UploadReport(run);
}

// Cards the multiget leaves out were removed meanwhile; a batch that
// fails is asked again a card at a time.
TEST(Upload, ServerCardsAreReadInBatchesWithAFailedBatchAskedAgainSingly) {
  TFakeDavServer server;
  for (int i = 0; i < 5; ++i) server.Put("/dav/alice/contacts/c" + std::to_string(i) + ".vcf",
                                         Card("c" + std::to_string(i), "C", "1"));
  int reports = 0;
  // Only the first REPORT throws; the ones that follow are answered.
  server.Before = [&](const net::THttpRequest& request) {
    if (request.Method == "REPORT" && ++reports == 1) throw net::ENetError("dav.example: answer too large");
  };
  const std::vector<TServerCard> cards = ReadServerCards(server, ParseUrl(server.Origin + server.BookPath), 2);
  EXPECT_EQ(cards.size(), 5u);
  // Five cards in batches of two make three REPORTs, c0-c1, c2-c3 and c4; the first failed, and
  // its two cards are asked again one by one, so 3 + 2.
  EXPECT_EQ(server.Sent("REPORT").size(), 3u + 2u);
}

// A server that answers with more than the upload would hold: it stops
// asking, says so, and writes nothing.
TEST(Upload, AnAddressBookPastTheLimitsIsNotRead) {
  TFakeDavServer server;
  for (int i = 0; i < 10; ++i) server.Put("/dav/alice/contacts/c" + std::to_string(i) + ".vcf",
                                          Card("c" + std::to_string(i), std::string(1000, 'x'), "1"));
  const TUrl book = ParseUrl(server.Origin + server.BookPath);
  TServerLimits few;
  few.MaxCards = 9;
  // Ten cards listed against nine allowed: it throws before any REPORT, as the check below shows.
  EXPECT_THROW(ReadServerCards(server, book, 2, {}, few), ECardDavError);
  EXPECT_TRUE(server.Sent("REPORT").empty());
  TServerLimits small;
  small.MaxBytes = 4000;
  try {
    ReadServerCards(server, book, 2, {}, small);
    ADD_FAILURE() << "read past the limit";
  } catch (const ECardDavError& e) {
    EXPECT_NE(std::string(e.what()).find("nothing was written"), std::string::npos) << e.what();
  }
  // Fewer than the five batches ten cards need: the read stops once the bytes pass the limit.
  EXPECT_LT(server.Sent("REPORT").size(), 5u);
}

TEST(Upload, ACardThatCannotBeReadBackIsNoContactToSend) {
  TFakeDavServer server;
  // No UID: it throws before any PUT goes out.
  EXPECT_THROW(Upload(server, {"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:x\r\nEND:VCARD\r\n"}), ECardDavError);
  // Without its end line it could not be marked as ours.
  EXPECT_THROW(Upload(server, {"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:x\r\nUID:u\r\n"}), ECardDavError);
  EXPECT_TRUE(server.Sent("PUT").empty());
}

}  // namespace
}  // namespace tabulon::carddav
