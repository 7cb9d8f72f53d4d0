#include <gtest/gtest.h>

#include "carddav/CardCompare.h"
#include "carddav/CardText.h"
#include "carddav/UploadPlan.h"
#include "tests/carddav/FakeDavServer.h"

namespace tabulon::carddav {
namespace {

constexpr std::string_view kSource = "book.xlsx, sheet Sheet1, UIDs from names";

TServerCard ServerCard(const std::string& path, const std::string& text) {
  TServerCard card;
  card.Path = path;
  card.ETag = "\"" + path + "\"";
  card.Bytes = text;
  ReadCardFacts(card);
  return card;
}

// A card as we would have sent it for this sheet (or `source`).
std::string Sent(const std::string& uid, const std::string& phone, std::string_view source = kSource) {
  return MakeOurCard(test::Card(uid, "P " + uid, phone), source).Bytes;
}

TEST(UploadPlan, EachContactGetsTheStepItsServerCardCallsFor) {
  const TUrl book = ParseUrl("https://dav.example/book/");
  const std::vector<TOurCard> ours = {
      MakeOurCard(test::Card("new", "P new", "1"), kSource),
      MakeOurCard(test::Card("same", "P same", "1"), kSource),
      MakeOurCard(test::Card("rowchanged", "P rowchanged", "2"), kSource),
      MakeOurCard(test::Card("editedthere", "P editedthere", "1"), kSource),
      MakeOurCard(test::Card("foreign", "P foreign", "1"), kSource),
      MakeOurCard(test::Card("othersheet", "P othersheet", "1"), kSource),
      MakeOurCard(test::Card("same", "P same again", "9"), kSource),
      MakeOurCard(test::Card("sameedit", "P sameedit", "5"), kSource),
  };
  // Edited on the server after we sent it: its digest no longer fits.
  std::string edited = Sent("editedthere", "1");
  edited.replace(edited.find("TEL;TYPE=CELL:1"), 15, "TEL;TYPE=CELL:7");
  // Edited there to what the row now says: nothing to send.
  std::string editedToOurs = Sent("sameedit", "4");
  editedToOurs.replace(editedToOurs.find("TEL;TYPE=CELL:4"), 15, "TEL;TYPE=CELL:5");
  const std::vector<TServerCard> server = {
      ServerCard("/book/same.vcf", Sent("same", "1")),
      ServerCard("/book/rc.vcf", Sent("rowchanged", "1")),
      ServerCard("/book/et.vcf", edited),
      ServerCard("/book/foreign.vcf", test::Card("foreign", "P foreign", "1")),
      ServerCard("/book/os.vcf", Sent("othersheet", "1", "other.xlsx, sheet A, UIDs from names")),
      ServerCard("/book/gone.vcf", Sent("gone", "1")),
      ServerCard("/book/theirs.vcf", test::Card("theirs", "P theirs", "1")),
      ServerCard("/book/othergone.vcf", Sent("othergone", "1", "other.xlsx, sheet A, UIDs from names")),
      ServerCard("/book/se.vcf", editedToOurs),
  };
  const TUploadPlan plan = MakeUploadPlan(ours, server, book, kSource, true);
  const struct {
    TStepKind Kind;
    int Ours;
    const char* Path;
  } expected[] = {
      {TStepKind::Create, 0, "/book/new.vcf"},
      {TStepKind::Unchanged, 1, "/book/same.vcf"},
      {TStepKind::Update, 2, "/book/rc.vcf"},
      {TStepKind::ChangedThere, 3, "/book/et.vcf"},
      {TStepKind::Theirs, 4, "/book/foreign.vcf"},
      // Ours, though of another sheet: the contact's own card, updated.
      {TStepKind::Update, 5, "/book/os.vcf"},
      {TStepKind::RepeatedUid, 6, ""},
      // The same as the row: marked again, nothing a user sees changes.
      {TStepKind::Update, 7, "/book/se.vcf"},
      {TStepKind::Delete, -1, "/book/gone.vcf"},
      {TStepKind::LeftAlone, -1, "/book/theirs.vcf"},
      {TStepKind::LeftAlone, -1, "/book/othergone.vcf"},
  };
  ASSERT_EQ(plan.Steps.size(), std::size(expected));
  for (size_t i = 0; i < plan.Steps.size(); ++i) {
    EXPECT_EQ(plan.Steps[i].Kind, expected[i].Kind) << i << " " << StepName(plan.Steps[i].Kind);
    EXPECT_EQ(plan.Steps[i].Ours, expected[i].Ours) << i;
    EXPECT_EQ(plan.Steps[i].Path, expected[i].Path) << i;
  }
  EXPECT_EQ(plan.Steps[2].ETag, "\"/book/rc.vcf\"");
}

TEST(UploadPlan, WithoutDeleteMissingOurCardsOfGoneRowsStay) {
  const TUrl book = ParseUrl("https://dav.example/book/");
  const std::vector<TServerCard> server = {ServerCard("/book/gone.vcf", Sent("gone", "1"))};
  const TUploadPlan plan = MakeUploadPlan({}, server, book, kSource, false);
  ASSERT_EQ(plan.Steps.size(), 1u);
  EXPECT_EQ(plan.Steps[0].Kind, TStepKind::LeftAlone);
}

TEST(UploadPlan, ACardOfGoneRowEditedOnTheServerIsNotDeleted) {
  const TUrl book = ParseUrl("https://dav.example/book/");
  std::string edited = Sent("gone", "1");
  edited.replace(edited.find("TEL;TYPE=CELL:1"), 15, "TEL;TYPE=CELL:2");
  const TUploadPlan plan = MakeUploadPlan({}, {ServerCard("/book/gone.vcf", edited)}, book, kSource, true);
  ASSERT_EQ(plan.Steps.size(), 1u);
  EXPECT_EQ(plan.Steps[0].Kind, TStepKind::ChangedThere);
}

// A new card's address is made from its UID; one taken by a card of
// another UID is not reused.
// A digest of a comparable form this version does not make cannot tell an
// edit on the server: the sheet wins, as it did before cards had digests.
// One of this form that does not fit is an edit.
TEST(UploadPlan, ADigestOfAnotherFormLetsTheSheetWin) {
  const TUrl book = ParseUrl("https://dav.example/book/");
  const std::vector<TOurCard> ours = {MakeOurCard(test::Card("u1", "P", "2"), kSource)};
  const std::string old = WithProperties(test::Card("u1", "P", "1"), {{kSourceProperty, kSource}, {kSentProperty, "v0-abc"}});
  EXPECT_EQ(MakeUploadPlan(ours, {ServerCard("/book/u1.vcf", old)}, book, kSource, false).Steps[0].Kind,
            TStepKind::Update);
  const std::string forged =
      WithProperties(test::Card("u1", "P", "1"), {{kSourceProperty, kSource}, {kSentProperty, "v1-abc"}});
  EXPECT_EQ(MakeUploadPlan(ours, {ServerCard("/book/u1.vcf", forged)}, book, kSource, false).Steps[0].Kind,
            TStepKind::ChangedThere);
}

TEST(UploadPlan, NewAddressesAreEscapedAndFree) {
  const TUrl book = ParseUrl("https://dav.example/book/");
  const std::vector<TOurCard> ours = {MakeOurCard(test::Card("a b", "X"), kSource),
                                      MakeOurCard(test::Card("taken", "Y"), kSource)};
  const std::vector<TServerCard> server = {ServerCard("/book/taken.vcf", test::Card("other", "Z"))};
  const TUploadPlan plan = MakeUploadPlan(ours, server, book, kSource, false);
  EXPECT_EQ(plan.Steps[0].Path, "/book/a%20b.vcf");
  EXPECT_EQ(plan.Steps[1].Path, "/book/taken-2.vcf");
}

}  // namespace
}  // namespace tabulon::carddav
