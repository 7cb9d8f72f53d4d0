// The upload against a real CardDAV server: Radicale, started by each test
// on 127.0.0.1 with a storage of its own, spoken to through a plain-HTTP
// transport of the tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "carddav/CardCompare.h"
#include "carddav/CardDavError.h"
#include "carddav/CardText.h"
#include "carddav/DavRequests.h"
#include "carddav/UploadRun.h"
#include "tests/carddav/FakeDavServer.h"
#include "tests/carddav/PlainHttpTransport.h"
#include "tests/carddav/RadicaleBook.h"
#include "tests/support/TempFolder.h"
#include "vcard/Base64.h"

namespace tabulon::carddav {
namespace {

using test::Card;

// This source text is passed to every upload, and the first test checks that it is stored on each
// card.
constexpr std::string_view kPeopleSource = "people.xlsx, sheet Sheet1, UIDs from names";

// Names in many scripts, UIDs that need escaping in a URL, and one
// contact with a photo of about 1 MB.
std::vector<std::string> PeopleCards(const std::string& changedPhone = "") {
  // Names and UIDs are raw UTF-8 bytes. Several UIDs hold characters that must be escaped in a URL
  // path, and one is "..", a path segment with a meaning of its own.
  const struct {
    const char* Uid;
    const char* Name;
  } people[] = {
      {"6f0c1e1a-0b7e-5c3e-9a43-2a1b7a7b1c2d", "Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m"},
      {"a/b c?d#e%f", "\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9"},
      {"\xC3\xBCn\xC3\xAF-\xE6\x9D\x8E", "\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x99"},
      {"x@y.example", "\xD9\x85\xD8\xAD\xD9\x85\xD8\xAF \xD8\xB9\xD9\x84\xD9\x8A"},
      {"..", "\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7"},
      {"plus+and&amp", "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87"},
      {"emoji", "\xF0\x9F\x98\x80 Smile"},
      {"hebrew", "\xD7\x99\xD7\x95\xD7\xA1\xD7\x99"},
  };
  std::vector<std::string> cards;
  for (const auto& person : people)
    cards.push_back(Card(person.Uid, person.Name, changedPhone.empty() || cards.size() != 2 ? "+1 555 0100" : changedPhone));
  // The photo body is exactly 1 << 20 = 1048576 bytes: four fixed leading bytes, then filler.
  std::string jpeg = "\xFF\xD8\xFF\xE0";
  jpeg.resize(1 << 20, 'j');
  std::string photo = "PHOTO;ENCODING=b;TYPE=JPEG:" + Base64Encode(jpeg);
  std::string folded;
  // Folds the property into pieces of 74 characters. Every piece after the first starts with a
  // space, and each ends with CR LF, so continuation lines are 75 characters.
  for (size_t at = 0; at < photo.size(); at += 74) folded += (at ? " " : "") + photo.substr(at, 74) + "\r\n";
  cards.push_back(Card("photo", "With Photo", "+1 555 0199", folded));
  return cards;
}

class RadicaleUpload : public test::RadicaleBook {
 protected:
  // Finds the book from `url`, or by discovery from the server origin, then uploads in batches of
  // 4. FRequests counts only the requests made by RunUpload, not those of discovery.
  TUploadRun Upload(const std::vector<std::string>& cards, bool deleteMissing = false,
                    const std::string& url = "") {
    test::TPlainHttpTransport transport("alice", test::kAlicePassword);
    const TAddressBook book = FindAddressBook(transport, ParseUrl(url.empty() ? FServer->Origin() : url), "");
    TUploadOptions options;
    options.Source = std::string(kPeopleSource);
    options.DeleteMissing = deleteMissing;
    options.Batch = 4;
    const int before = transport.Sent();
    TUploadRun run = RunUpload(transport, book, cards, options);
    FRequests = transport.Sent() - before;
    return run;
  }

  // A fresh transport reads the collection directly, so the checks see what Radicale stores.
  std::vector<TServerCard> OnServer() {
    test::TPlainHttpTransport transport("alice", test::kAlicePassword);
    return ReadServerCards(transport, ParseUrl(FServer->Origin() + "/alice/contacts/"));
  }

  // Writes through a transport of its own with no conditional header. ASSERT_LT here ends only
  // this helper, not the calling test.
  void PutAsAnotherClient(const std::string& path, const std::string& text) {
    test::TPlainHttpTransport transport("alice", test::kAlicePassword);
    const net::THttpResponse response =
        transport.Send({"PUT", FServer->Origin() + path, {{"Content-Type", "text/vcard"}}, text});
    ASSERT_LT(response.Status, 300) << response.Status;
  }

  int FRequests = 0;
};

TEST_F(RadicaleUpload, FirstRunCreatesEveryCardEqualAsReadBackAndASecondSendsNothing) {
  const std::vector<std::string> cards = PeopleCards();
  const TUploadRun first = Upload(cards);
  EXPECT_EQ(first.Book.Url.Path, "/alice/contacts/");
  EXPECT_EQ(first.Result.Created, static_cast<int>(cards.size())) << UploadReport(first);
  EXPECT_EQ(first.Result.Failed, 0) << UploadReport(first);

  const std::vector<TServerCard> stored = OnServer();
  ASSERT_EQ(stored.size(), cards.size());
  for (const std::string& card : cards) {
    const std::string uid = *PropertyValue(card, "UID");
    bool found = false;
    for (const TServerCard& there : stored) {
      if (there.Uid != uid) continue;
      found = true;
      EXPECT_EQ(there.Comparable, ComparableForm(card)) << uid;
      EXPECT_EQ(there.Source, std::string(kPeopleSource)) << uid;
    }
    EXPECT_TRUE(found) << uid;
  }

  const TUploadRun second = Upload(cards);
  EXPECT_EQ(second.Result.Unchanged, static_cast<int>(cards.size())) << UploadReport(second);
  for (const TStepOutcome& outcome : second.Result.Outcomes) EXPECT_EQ(outcome.Kind, TOutcome::Unchanged);
}

TEST_F(RadicaleUpload, AChangedRowIsUpdatedAndOnlyIt) {
  Upload(PeopleCards());
  // Only card 2 differs from the first run, so this expects one update and the rest unchanged.
  const TUploadRun run = Upload(PeopleCards("+44 20 7946 0000"));
  EXPECT_EQ(run.Result.Updated, 1) << UploadReport(run);
  EXPECT_EQ(run.Result.Unchanged, static_cast<int>(PeopleCards().size()) - 1);
  for (const TServerCard& there : OnServer()) {
    if (there.Uid == *PropertyValue(PeopleCards()[2], "UID")) {
      EXPECT_EQ(there.Comparable, ComparableForm(PeopleCards("+44 20 7946 0000")[2]));
    }
  }
}

TEST_F(RadicaleUpload, ACardEditedOnTheServerIsReportedNotOverwritten) {
  Upload({Card("u1", "Ann", "1"), Card("u2", "Bob", "2")});
  std::string path;
  std::string edited;
  for (const TServerCard& there : OnServer()) {
    if (there.Uid != "u1") continue;
    path = there.Path;
    edited = there.Bytes;
  }
  ASSERT_NE(edited.find("TEL;TYPE=CELL:1"), std::string::npos) << edited;
  // 15 is the length of "TEL;TYPE=CELL:1", so only the number in the server's own bytes changes,
  // to 7.
  edited.replace(edited.find("TEL;TYPE=CELL:1"), 15, "TEL;TYPE=CELL:7");
  PutAsAnotherClient(path, edited);
  // u1 now differs both from what was sent and from the server's copy. The upload must fail it and
  // leave the 7, while u2 stays unchanged.
  const TUploadRun run = Upload({Card("u1", "Ann", "3"), Card("u2", "Bob", "2")});
  EXPECT_EQ(run.Result.Failed, 1);
  EXPECT_NE(UploadReport(run).find("changed in the address book since it was sent"), std::string::npos)
      << UploadReport(run);
  for (const TServerCard& there : OnServer()) {
    if (there.Uid == "u1") {
      EXPECT_NE(there.Bytes.find("TEL;TYPE=CELL:7"), std::string::npos) << there.Bytes;
    }
  }
}

// Between our reading and our writing, another client changes the card:
// Radicale refuses our If-Match with 412, the card is fetched, differs,
// and stays as the other client left it.
TEST_F(RadicaleUpload, ACardChangedMeanwhileIsNotOverwritten) {
  Upload({Card("u1", "Ann", "1")});
  const TServerCard before = OnServer().at(0);
  std::string edited = before.Bytes;
  // This is the other client's version, which differs from both the stored card and the one about
  // to be sent.
  edited.replace(edited.find("TEL;TYPE=CELL:1"), 15, "TEL;TYPE=CELL:8");

  // The transport of the upload, with the other client's write slipped in
  // just before our first PUT.
  class TInterfering : public test::TPlainHttpTransport {
   public:
    TInterfering(std::function<void()> before) : TPlainHttpTransport("alice", test::kAlicePassword), FBefore(before) {}
    net::THttpResponse Send(const net::THttpRequest& request) override {
      // std::exchange clears FBefore before calling it, so the other client's write happens once,
      // just before the first PUT.
      if (request.Method == "PUT" && FBefore) std::exchange(FBefore, nullptr)();
      return TPlainHttpTransport::Send(request);
    }

   private:
    std::function<void()> FBefore;
  };
  // The lambda captures before and edited by reference, and both outlive the upload.
  TInterfering transport([&] { PutAsAnotherClient(before.Path, edited); });
  const TAddressBook book = FindAddressBook(transport, ParseUrl(FServer->Origin() + "/alice/contacts/"), "");
  TUploadOptions options;
  options.Source = std::string(kPeopleSource);
  // These are default options, unlike Upload's: no batch size and no deletion are set.
  const TUploadRun run = RunUpload(transport, book, {Card("u1", "Ann", "2")}, options);
  EXPECT_EQ(run.Result.Failed, 1);
  EXPECT_NE(UploadReport(run).find("changed on the server meanwhile: not overwritten"), std::string::npos)
      << UploadReport(run);
  EXPECT_NE(OnServer().at(0).Bytes.find("TEL;TYPE=CELL:8"), std::string::npos);
}

TEST_F(RadicaleUpload, AForeignCardWithTheSameUidIsLeftAlone) {
  // A plain card with UID u1 at a path of its own, not passed through MakeOurCard like the "other"
  // card in the next test.
  PutAsAnotherClient("/alice/contacts/phone-made.vcf", Card("u1", "Ann from the phone", "9"));
  // Even with deleteMissing on, u1 must fail rather than replace or delete the foreign card, while
  // u2 is created.
  const TUploadRun run = Upload({Card("u1", "Ann", "1"), Card("u2", "Bob", "2")}, true);
  EXPECT_EQ(run.Result.Created, 1);
  EXPECT_EQ(run.Result.Failed, 1);
  const std::vector<TServerCard> stored = OnServer();
  ASSERT_EQ(stored.size(), 2u);
  for (const TServerCard& there : stored) {
    if (there.Uid == "u1") {
      EXPECT_EQ(there.Comparable, ComparableForm(Card("u1", "Ann from the phone", "9")));
    }
  }
}

TEST_F(RadicaleUpload, DeleteMissingRemovesOnlyOurCardsOfGoneRows) {
  Upload({Card("u1", "Ann", "1"), Card("u2", "Bob", "2")});
  PutAsAnotherClient("/alice/contacts/foreign.vcf", Card("f1", "Foreign", "3"));
  // This card is marked as ours but with another source. It must survive like the foreign one, so
  // only u2 is deleted.
  PutAsAnotherClient("/alice/contacts/other.vcf",
                     MakeOurCard(Card("o1", "Other", "4"), "other.xlsx, sheet A, UIDs from names").Bytes);
  const TUploadRun run = Upload({Card("u1", "Ann", "1")}, true);
  EXPECT_EQ(run.Result.Deleted, 1) << UploadReport(run);
  std::vector<std::string> uids;
  for (const TServerCard& there : OnServer()) uids.push_back(there.Uid);
  std::sort(uids.begin(), uids.end());
  EXPECT_EQ(uids, (std::vector<std::string>{"f1", "o1", "u1"}));
}

TEST_F(RadicaleUpload, RefusalsEndWithAClearMessageAndNothingLost) {
  {
    // A wrong password must end discovery with an ECardDavError that names the refusal.
    test::TPlainHttpTransport wrong("alice", "not-the-password");
    try {
      FindAddressBook(wrong, ParseUrl(FServer->Origin()), "");
      ADD_FAILURE() << "a wrong password was taken";
    } catch (const ECardDavError& e) {
      EXPECT_NE(std::string(e.what()).find("refused the user name or password"), std::string::npos) << e.what();
    }
  }
  {
    test::TPlainHttpTransport transport("alice", test::kAlicePassword);
    try {
      FindAddressBook(transport, ParseUrl(FServer->Origin() + "/alice/no-such-book/"), "");
      ADD_FAILURE() << "an unknown collection was taken";
    } catch (const ECardDavError& e) {
      EXPECT_NE(std::string(e.what()).find("no address book"), std::string::npos) << e.what();
    }
  }
  {
    // The rights file gives only read permission on this collection, so both PUTs must fail.
    FServer->MakeAddressBook("readonly", "Read only");
    const std::vector<std::string> cards = {Card("u1", "Ann", "1"), Card("u2", "Bob", "2")};
    const TUploadRun run = Upload(cards, false, FServer->Origin() + "/alice/readonly/");
    EXPECT_EQ(run.Result.Failed, 2) << UploadReport(run);
    EXPECT_NE(UploadReport(run).find("read-only"), std::string::npos) << UploadReport(run);
    // Every contact that did not arrive is in the failed cards.
    EXPECT_EQ(ComparableForm(FailedCards(run).substr(0, FailedCards(run).find("END:VCARD"))),
              ComparableForm(cards[0]));
    EXPECT_NE(FailedCards(run).find("UID:u2"), std::string::npos);
  }
  {
    // With the server stopped the connect fails, so the transport's ENetError reaches the caller.
    // The later Stop from the destructor returns at once.
    FServer->Stop();
    test::TPlainHttpTransport transport("alice", test::kAlicePassword);
    EXPECT_THROW(FindAddressBook(transport, ParseUrl(FServer->Origin()), ""), net::ENetError);
  }
}

}  // namespace
}  // namespace tabulon::carddav
