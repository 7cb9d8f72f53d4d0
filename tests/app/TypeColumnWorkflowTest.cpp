// Type columns and photo files in the workflow over a view in memory: the
// "Type" button, Auto-pair's type columns, saved pairings that keep them,
// and the window's choice to read photo files named in cells.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/ComboItems.h"
#include "app/Converter.h"
#include "app/ConverterTexts.h"
#include "app/PlainView.h"
#include "app/SavedPairs.h"
#include "platform/LocaleSettings.h"
#include "platform/TextEncoding.h"
#include "tests/app/WorkflowFixture.h"
#include "vcard/Card.h"

namespace tabulon {
namespace {

using test::TFakeSheet;
using Rows = std::vector<std::vector<std::u16string>>;

// Google's export, cut down: each phone's type in the column before it.
TFakeSheet Google() {
  // The header row plus two contacts. Column 2 holds the type of the phone in column 3. Ann's "*
  // Mobile" is expected to give a preferred cell phone, and Bob's "Work" a work phone. The Photo
  // column names one file inside the folder and one outside it.
  return TFakeSheet(Rows{{u"First Name", u"Phone 1 - Label", u"Phone 1 - Value", u"Notes", u"Photo"},
                         {u"Ann", u"* Mobile", u"+33 6 12", u"likes tea", u"ann.png"},
                         {u"Bob", u"Work", u"+33 1 44", u"", u"../outside.png"}});
}

// The same columns moved about, the type column's header renamed or kept.
TFakeSheet Moved(std::u16string_view typeHeader) {
  // The phone value is now in column 2 and its type in column 4, under whatever header is given.
  return TFakeSheet(Rows{{u"Notes", u"Phone 1 - Value", u"First Name", std::u16string(typeHeader)},
                         {u"x", u"+33 6 12", u"Ann", u"Mobile"}});
}

const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(60, 'p');

class TypeColumnWorkflowTest : public test::WorkflowFixture {
 protected:
  // The fixture registers the Google sheet under the name "google.csv" for Open() to find.
  TypeColumnWorkflowTest() : WorkflowFixture("google.csv", Google()) {}

  // Chooses the pair in the list and the column, then presses "Type".
  void Type(int pair, int32_t col) {
    // Pair indexes count from 0 in list order. ItemOf maps a sheet column to its index in the
    // column list, and index 0 selects no column.
    FView.Memo2().SetCurrentPair(pair);
    FView.Champs().SetItemIndex(ItemOf(col));
    FLogic.TypeColumnClick();
  }
  // Returns "(no pair)" when no pair uses `column`. This keeps a missing pair apart from a pair
  // with an empty type column.
  std::u16string TypeColumnOf(std::u16string_view column) const {
    for (int32_t i = 0; i < FLogic.Pairs().Count(); ++i)
      if (!FLogic.Pairs()[i].Free() && FLogic.Pairs()[i].Column == column) return FLogic.Pairs()[i].TypeColumn;
    return u"(no pair)";
  }
};

// The phone is the second pair added, so it is pair 1. Typing it with column 2 notes " (type: 2)"
// on it alone.
TEST_F(TypeColumnWorkflowTest, TheTypeButtonTypesTheChosenPairAndRemoveTakesItAway) {
  Open("google.csv");
  Pair(1, u"Given Name");
  Pair(3, u"Other Phone");
  Type(1, 2);
  EXPECT_TRUE(FView.Messages().empty());
  EXPECT_EQ(FView.Memo2().Note(1), u" (type: 2)");
  EXPECT_EQ(FView.Memo2().Note(0), u"");
  EXPECT_EQ(TypeColumnOf(u"3"), u"2");
  // The type column stays offered: it is no pair of its own.
  EXPECT_GE(ItemOf(2), 0);

  // On export, Ann's "* Mobile" gives a preferred cell phone and Bob's "Work" a work field type.
  TvContactsCollection& contacts = Export();
  ASSERT_EQ(FView.Messages().back(), kMsgSaved);
  ASSERT_EQ(contacts.Count(), 2);
  ASSERT_EQ(contacts.GetItem(0).PhoneNumbers().Count(), 1);
  EXPECT_EQ(contacts.GetItem(0).PhoneNumbers().GetItem(0).PhoneType(), (TvPhoneTypes{ptCell}));
  EXPECT_TRUE(contacts.GetItem(0).PhoneNumbers().GetItem(0).Preferred());
  EXPECT_EQ(contacts.GetItem(1).PhoneNumbers().GetItem(0).FieldType(), ftWork);

  // Removed and paired again, the pair has no type column.
  Pair(3, u"Other Phone");
  Type(0, 2);
  FView.Memo2().SetCurrentPair(0);
  FLogic.Button4Click();
  EXPECT_EQ(FView.Memo2().PairCount(), 0);
  Pair(3, u"Other Phone");
  EXPECT_EQ(TypeColumnOf(u"3"), u"");
  EXPECT_EQ(FView.Memo2().Note(0), u"");
}

// No chosen pair, no chosen column, or both, each give kMsgMissingTypeColumn with its own cause. A
// field that takes no type gives kMsgTakesNoType. In every case neither pair gains a type column
// or a note.
TEST_F(TypeColumnWorkflowTest, TheTypeButtonSaysWhyItTypesNothing) {
  struct TCase {
    int Pair;     // -1: none chosen
    int32_t Col;  // 0: none chosen
    std::u16string_view Message;
    std::u16string_view Cause;
  };
  const TCase cases[] = {
      {-1, 2, kMsgMissingTypeColumn, u"No pair of the list is chosen."},
      {1, 0, kMsgMissingTypeColumn, u"No column of the sheet is chosen to hold the pair's type."},
      {-1, 0, kMsgMissingTypeColumn,
       u"Choose a pair in the list, then the column holding its type in XLS File Fields."},
      {0, 2, kMsgTakesNoType,
       u"Given Name takes no type column: only a phone, an e-mail or a part of an address does."},
  };
  Open("google.csv");
  Pair(1, u"Given Name");
  Pair(3, u"Other Phone");
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Cause));
    FView.ClearMessages();
    Type(c.Pair, c.Col);
    ASSERT_EQ(FView.Messages(), std::vector<std::u16string>{std::u16string(c.Message)});
    EXPECT_EQ(FView.Causes().back(), c.Cause);
    EXPECT_EQ(TypeColumnOf(u"1"), u"");
    EXPECT_EQ(TypeColumnOf(u"3"), u"");
    EXPECT_EQ(FView.Memo2().Note(0), u"");
    EXPECT_EQ(FView.Memo2().Note(1), u"");
  }
}

// Auto-pair sees "Phone 1 - Label" as the type of "Phone 1 - Value" and says so in its cause.
TEST_F(TypeColumnWorkflowTest, AutoPairGivesGooglesLabelsAsTypeColumns) {
  Open("google.csv");
  FLogic.AutoPairClick();
  ASSERT_EQ(FView.Messages().back(), kMsgAutoPaired);
  EXPECT_NE(FView.Causes().back().find(u"Paired column 3 \"Phone 1 - Value\" with Other Phone, its type in column 2 "
                                       u"\"Phone 1 - Label\"."),
            std::u16string::npos)
      << ToUtf8(FView.Causes().back());
  EXPECT_EQ(TypeColumnOf(u"3"), u"2");
  bool shown = false;
  // Looks through the whole list, since auto-pair's order of pairs is not fixed here.
  for (int i = 0; i < FView.Memo2().PairCount(); ++i)
    shown = shown || (FView.Memo2().Key(i) == u"3 - Phone 1 - Value" && FView.Memo2().Note(i) == u" (type: 2)");
  EXPECT_TRUE(shown);
}

// The saved pair keeps its type column both as a number (2) and as a header, so that it can be
// found again by header.
TEST_F(TypeColumnWorkflowTest, SavedPairsKeepTheTypeColumnWhereverItsHeaderMoved) {
  Open("google.csv");
  Pair(3, u"Other Phone");
  Type(0, 2);
  FView.SetPairsFiles(Out("p.json"), "");
  FLogic.SavePairsClick();
  ASSERT_EQ(FView.Messages().back(), kMsgPairsSaved);
  const TSavedPairing saved = LoadSavedPairing(Out("p.json"));
  ASSERT_EQ(saved.Pairs.size(), 1u);
  EXPECT_EQ(saved.Pairs[0].TypeColumn, 2);
  EXPECT_EQ(saved.Pairs[0].TypeHeader, u"Phone 1 - Label");

  // Header first: the type column moved to column 4.
  FImport.AddBook("moved.csv", Moved(u"Phone 1 - Label"));
  FView.SetLastPairing("");
  Open("moved.csv");
  FView.SetPairsFiles("", Out("p.json"));
  FLogic.LoadPairsClick();
  ASSERT_EQ(FView.Messages().back(), kMsgPairsLoaded);
  // In the moved sheet the phone is found by header at column 2 and its type at column 4.
  EXPECT_EQ(TypeColumnOf(u"2"), u"4");
  EXPECT_EQ(FView.Memo2().Note(0), u" (type: 4)");

  // A type header no longer there is said, and never taken for column 2.
  FImport.AddBook("renamed.csv", Moved(u"Kind"));
  Open("renamed.csv");
  FView.ClearMessages();
  FLogic.LoadPairsClick();
  ASSERT_EQ(FView.Messages().back(), kMsgPairsLoaded);
  EXPECT_EQ(TypeColumnOf(u"2"), u"");
  EXPECT_NE(FView.Causes().back().find(
                u"Left the type column of Other Phone: no column has the header \"Phone 1 - Label\" now."),
            std::u16string::npos)
      << ToUtf8(FView.Causes().back());
}

// The workbook is named by an absolute path inside a folder that holds ann.png. Reading stays off
// until SetReadPhotoFiles(true). The view's reports are the logic's ExportReports.
TEST_F(TypeColumnWorkflowTest, PhotoFilesAreReadOnlyWhenAskedAndTheirReportsGoWithTheMessage) {
  std::filesystem::create_directories(FDir / "book");
  std::ofstream(FDir / "book/ann.png", std::ios::binary) << kPng;
  const std::string book = (FDir / "book/google.csv").string();
  FImport.AddBook(book, Google());
  Open(book);
  Pair(1, u"Given Name");
  Pair(5, u"Photo");
  // Off by default: a name in a cell is no photo, and said so.
  EXPECT_FALSE(FLogic.ReadPhotoFiles());
  TvContactsCollection& before = Export();
  ASSERT_EQ(FView.Messages().back(), kMsgSaved);
  EXPECT_TRUE(before.GetItem(0).Photo().Empty());
  ASSERT_EQ(FView.Reports().size(), 2u);
  EXPECT_EQ(FView.Reports()[0], FLogic.ExportReports()[0]);

  FLogic.SetReadPhotoFiles(true);
  Pair(1, u"Given Name");
  Pair(5, u"Photo");
  TvContactsCollection& after = Export();
  ASSERT_EQ(FView.Messages().back(), kMsgSaved);
  // With reading on, Ann's photo is the file's bytes. Bob's "../outside.png", outside the folder,
  // stays empty and gives the only report.
  EXPECT_EQ(after.GetItem(0).Photo().Bytes(), kPng);
  EXPECT_TRUE(after.GetItem(1).Photo().Empty());
  ASSERT_EQ(FView.Reports().size(), 1u);
  EXPECT_NE(FView.Reports()[0].find(u"Row 3, column 5 (Photo): \"../outside.png\""), std::u16string::npos)
      << ToUtf8(FView.Reports()[0]);

  // Off again: nothing is read, though the folder was set before.
  FLogic.SetReadPhotoFiles(false);
  Pair(1, u"Given Name");
  Pair(5, u"Photo");
  EXPECT_TRUE(Export().GetItem(0).Photo().Empty());
}

// "google.csv" is a relative name, so no folder is known. Even with reading on, the report says
// photos are read only when allowed.
TEST_F(TypeColumnWorkflowTest, AWorkbookNamedByARelativePathLendsNoFolderForPhotos) {
  Open("google.csv");
  FLogic.SetReadPhotoFiles(true);
  Pair(1, u"Given Name");
  Pair(5, u"Photo");
  Export();
  ASSERT_EQ(FView.Messages().back(), kMsgSaved);
  ASSERT_FALSE(FView.Reports().empty());
  EXPECT_NE(FView.Reports()[0].find(u"read only when allowed"), std::u16string::npos) << ToUtf8(FView.Reports()[0]);
}

}  // namespace
}  // namespace tabulon
