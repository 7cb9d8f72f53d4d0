// The pairing helpers of the workflow over a view in memory: the header
// row, "Auto-pair", "Save pairs..." and "Load pairs...", the pairing used
// last offered again, and the same through a conversion without a window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/BatchConversion.h"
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

// An export with two title rows above its headers.
TFakeSheet Titled() {
  // Rows 1 and 2 are titles, row 3 holds the headers and rows 4 and 5 are the two contacts.
  // "Favourite colour" matches no field, and Bob's notes cell is empty.
  return TFakeSheet(Rows{{u"Contacts of the club"},
                         {u"exported 2024-01-05"},
                         {u"First Name", u"Last Name", u"Business Phone", u"Notes", u"Favourite colour"},
                         {u"Ann", u"Lee", u"+33 1 44", u"likes tea", u"red"},
                         {u"Bob", u"Ray", u"+33 1 45", u"", u"blue"}});
}

// Registers Titled() under the name titled.xls, so each test's Open("titled.xls") reads that
// sheet.
class PairingWorkflowTest : public test::WorkflowFixture {
 protected:
  PairingWorkflowTest() : WorkflowFixture("titled.xls", Titled()) {}

  // Reads the pair list back as (column item, field name) entries, in list order.
  std::vector<std::pair<std::u16string, std::u16string>> Listed() { return FView.Memo2().Pairs(); }
};

TEST_F(PairingWorkflowTest, TheHeaderRowNamesTheColumnsAndTheRowsAboveAreNoContacts) {
  Open("titled.xls");
  // Open starts on header row 1, whose single filled cell gives the column list its only item.
  EXPECT_EQ(FView.HeaderRow(), 1);
  EXPECT_EQ(FView.LastRow(), 5);
  EXPECT_EQ(FView.Champs().Items(), (std::vector<std::u16string>{u"1 - Contacts of the club"}));

  // Choosing row 3 refills the column list from that row, with "n - header" for each of the five
  // columns.
  FLogic.ChooseHeaderRow(3);
  EXPECT_EQ(FView.HeaderRow(), 3);
  EXPECT_EQ(FView.Champs().Items(),
            (std::vector<std::u16string>{u"1 - First Name", u"2 - Last Name", u"3 - Business Phone", u"4 - Notes",
                                         u"5 - Favourite colour"}));
  EXPECT_TRUE(FView.Messages().empty());
  Pair(1, u"Given Name");
  Pair(3, u"Work Phone");
  // Only rows below the header row are contacts: rows 4 and 5 give Ann and Bob, and the two title
  // rows give none.
  TvContactsCollection& contacts = Export();
  ASSERT_EQ(FView.Messages().back(), kMsgSaved);
  ASSERT_EQ(contacts.Count(), 2);
  EXPECT_EQ(contacts.GetItem(0).FirstName(), u"Ann");
  EXPECT_EQ(contacts.GetItem(1).FirstName(), u"Bob");
  // The export keeps the header row for the next one.
  EXPECT_EQ(FView.Champs().Count(), 5);

  // The last row may be the header row: then no row is a contact.
  FLogic.ChooseHeaderRow(5);
  Pair(1, u"Given Name");
  Export();
  // With row 5 as the header row nothing lies below it, so the export stops with kMsgGridEmpty and
  // the cause names that row.
  EXPECT_EQ(FView.Messages().back(), kMsgGridEmpty);
  EXPECT_EQ(FView.Causes().back(), u"The sheet has no data row below its header row, row 5.");
}

TEST_F(PairingWorkflowTest, AHeaderRowTheSheetDoesNotHaveIsRefusedAndChangesNothing) {
  Open("titled.xls");
  FLogic.ChooseHeaderRow(3);
  Pair(1, u"Given Name");
  // Each row outside 1 to 5 is refused: zero, a negative row, one past the last row and a very
  // large row. The refusal leaves both header row 3 and the one pair made on it untouched.
  for (const int32_t row : {0, -2, 6, 1048577}) {
    FView.ClearMessages();
    FLogic.ChooseHeaderRow(row);
    ASSERT_EQ(FView.Messages(), std::vector<std::u16string>{std::u16string(kMsgNoHeaderRow)}) << row;
    EXPECT_EQ(FView.Causes().back(),
              u"The sheet has no row " + FromUtf8(std::to_string(row)) + u": its rows are 1 to 5.");
    EXPECT_EQ(FView.HeaderRow(), 3);
    EXPECT_EQ(FView.Memo2().PairCount(), 1);
  }
  // Another Open starts on row 1 again.
  Open("titled.xls");
  EXPECT_EQ(FView.HeaderRow(), 1);
  // The pairs held by FLogic reset their header row too, so view and logic agree after the new
  // Open.
  EXPECT_EQ(FLogic.Pairs().HeaderRow(), 1);
}

TEST_F(PairingWorkflowTest, AutoPairKeepsThePairsMadeAndAddsTheOthers) {
  Open("titled.xls");
  FLogic.ChooseHeaderRow(3);
  // By hand, against what the header says: the hand wins.
  Pair(2, u"Note");
  // Auto-pair appends after the hand-made pair, in column order, and never reuses a field already
  // paired. "Notes" in column 4 is left because column 2 took Note.
  FLogic.AutoPairClick();
  EXPECT_EQ(Listed(), (std::vector<std::pair<std::u16string, std::u16string>>{
                          {u"2 - Last Name", u"Note"},
                          {u"1 - First Name", u"Given Name"},
                          {u"3 - Business Phone", u"Work Phone"}}));
  ASSERT_EQ(FView.Messages().back(), kMsgAutoPaired);
  const std::u16string& said = FView.Causes().back();
  EXPECT_NE(said.find(u"Left column 4 \"Notes\": Note is already paired."), std::u16string::npos) << ToUtf8(said);
  EXPECT_NE(said.find(u"Left column 5 \"Favourite colour\": matches no field."), std::u16string::npos);
  EXPECT_NE(said.find(u"Paired column 3 \"Business Phone\" with Work Phone."), std::u16string::npos);
  EXPECT_FALSE(FView.VT().Enabled());

  // Pressed again, it finds nothing more to pair and pairs nothing twice.
  FLogic.AutoPairClick();
  EXPECT_EQ(FView.Memo2().PairCount(), 3);

  TvContactsCollection& contacts = Export();
  ASSERT_EQ(contacts.Count(), 2);
  // Note holds column 2's "Lee", not column 4's "likes tea", so the hand pair survived
  // auto-pairing into the export.
  EXPECT_EQ(contacts.GetItem(0).Note().Lines(), std::vector<std::u16string>{u"Lee"});
}

TEST_F(PairingWorkflowTest, PairingHelpersNeedAnOpenFile) {
  // Before any Open, auto-pair and load each report kMsgNothingToPair and save reports
  // kMsgNothingToSave. Choosing a header row adds no message at all, so four calls give three
  // messages.
  FLogic.AutoPairClick();
  FLogic.LoadPairsClick();
  FLogic.SavePairsClick();
  FLogic.ChooseHeaderRow(2);
  EXPECT_EQ(FView.Messages(), (std::vector<std::u16string>{std::u16string(kMsgNothingToPair),
                                                           std::u16string(kMsgNothingToPair),
                                                           std::u16string(kMsgNothingToSave)}));
  Open("titled.xls");
  FView.ClearMessages();
  // An open file with no pairs still has nothing to save.
  FLogic.SavePairsClick();
  EXPECT_EQ(FView.Messages(), std::vector<std::u16string>{std::u16string(kMsgNothingToSave)});
}

TEST_F(PairingWorkflowTest, SavedPairsLoadWhereTheirHeadersMoved) {
  Open("titled.xls");
  FLogic.ChooseHeaderRow(3);
  // Version item 2 is chosen before saving so the test can check that the file carries it.
  FView.VT().SetItemIndex(2);
  Pair(1, u"Given Name");
  Pair(3, u"Work Phone");
  Pair(4, u"Note");
  // The first path is where Save writes. The second, empty here, is the file Load would read.
  FView.SetPairsFiles(Out("pairs.json"), "");
  FLogic.SavePairsClick();
  ASSERT_EQ(FView.Messages().back(), kMsgPairsSaved);
  // The saved file records the header row and version item with the pairs, and the same text
  // becomes the remembered last pairing.
  const TSavedPairing saved = LoadSavedPairing(Out("pairs.json"));
  EXPECT_EQ(saved.HeaderRow, 3);
  EXPECT_EQ(saved.VersionItem, 2);
  EXPECT_EQ(FView.Remembered(), SavedPairingText(saved));

  // Next month's sheet: the columns in another order, the notes gone, a
  // Notes-like column under another name.
  FImport.AddBook("moved.xls", TFakeSheet(Rows{{u"Club"},
                                               {u"March"},
                                               {u"Remarks", u"Business Phone", u"First Name"},
                                               {u"old", u"+33 2", u"Cy"}}));
  // Pairs load by header text, not by column number. First Name moved to column 3 and Business
  // Phone to column 2, and both pairs follow them, while "Remarks" is not "Notes", so Note is
  // left.
  Open("moved.xls");
  FView.ClearMessages();
  FView.SetPairsFiles("", Out("pairs.json"));
  FLogic.LoadPairsClick();
  // The header row and the version item come from the file too.
  EXPECT_EQ(FView.HeaderRow(), 3);
  EXPECT_EQ(FView.VT().ItemIndex(), 2);
  EXPECT_EQ(Listed(), (std::vector<std::pair<std::u16string, std::u16string>>{
                          {u"3 - First Name", u"Given Name"}, {u"2 - Business Phone", u"Work Phone"}}));
  ASSERT_EQ(FView.Messages(), std::vector<std::u16string>{std::u16string(kMsgPairsLoaded)});
  EXPECT_NE(FView.Causes().back().find(u"Left Note: no column has the header \"Notes\" now."), std::u16string::npos);
  // Remarks was not paired in the Notes' place.
  EXPECT_EQ(FView.Champs().Items(), std::vector<std::u16string>{u"1 - Remarks"});

  // Loading replaces the list rather than adding to it.
  FLogic.LoadPairsClick();
  // A second load of the same file yields 2 pairs, not 4.
  EXPECT_EQ(FView.Memo2().PairCount(), 2);
}

TEST_F(PairingWorkflowTest, APairingThatCannotLoadLeavesTheListAsItWas) {
  Open("titled.xls");
  Pair(1, u"Note");
  // Three files cannot load: header row 9 lies past the sheet's 5 rows, "nope" is no field id, and
  // absent.json does not exist. Each gives kMsgPairsNotLoaded and keeps the one pair made before.
  const std::string tooLow = File("low.json", R"({"format": 1, "headerRow": 9, "pairs": []})");
  const std::string broken = File("broken.json", R"({"format": 1, "pairs": [{"id": "nope", "column": 1}]})");
  for (const std::string& file : {tooLow, broken, Out("absent.json")}) {
    FView.ClearMessages();
    FView.SetPairsFiles("", file);
    FLogic.LoadPairsClick();
    ASSERT_EQ(FView.Messages(), std::vector<std::u16string>{std::u16string(kMsgPairsNotLoaded)}) << file;
    EXPECT_EQ(FView.Memo2().PairCount(), 1) << file;
  }
  // Only the last cause is checked; it names the missing file.
  EXPECT_EQ(FView.Causes().back(), FromUtf8("The pairs file \"" + Out("absent.json") + "\" could not be opened."));
  // A cancelled dialog says nothing.
  FView.ClearMessages();
  // An empty load path stands for a cancelled dialog.
  FView.SetPairsFiles("", "");
  FLogic.LoadPairsClick();
  EXPECT_TRUE(FView.Messages().empty());
}

TEST_F(PairingWorkflowTest, ASheetWithTheLastPairingsHeadersIsOfferedIt) {
  Open("titled.xls");
  FLogic.ChooseHeaderRow(3);
  Pair(1, u"Given Name");
  Pair(3, u"Work Phone");
  // Exporting stores the pairing as the remembered one, which is read back below as the setting to
  // offer.
  Export();
  ASSERT_FALSE(FView.Remembered().empty());
  const std::string last = FView.Remembered();

  // Declined: the list stays empty.
  FView.SetLastPairing(last);
  // The view answers the next question with no.
  FView.SetAnswer(false);
  FView.ClearMessages();
  Open("titled.xls");
  // A sheet whose headers fit the last pairing asks once. Declining leaves no pairs and header row
  // 1.
  EXPECT_EQ(FView.Questions(), std::vector<std::u16string>{std::u16string(kAskPairAgain)});
  EXPECT_EQ(FView.Memo2().PairCount(), 0);
  EXPECT_EQ(FView.HeaderRow(), 1);

  // Accepted: the pairs and the header row come back.
  FView.SetAnswer(true);
  FView.ClearMessages();
  Open("titled.xls");
  // Accepting restores header row 3 and puts each pair on the column carrying its header.
  EXPECT_EQ(FView.HeaderRow(), 3);
  EXPECT_EQ(Listed(), (std::vector<std::pair<std::u16string, std::u16string>>{
                          {u"1 - First Name", u"Given Name"}, {u"3 - Business Phone", u"Work Phone"}}));

  // A sheet of other headers, or a spoilt setting: no question.
  for (const std::string& setting : {last, std::string("{\"format\": 1, \"pairs\": [")}) {
    FView.SetLastPairing(setting);
    FImport.AddBook("other.xls", TFakeSheet(Rows{{u"x"}, {u"y"}, {u"First Name", u"Phone"}, {u"Ann", u"1"}}));
    FView.ClearMessages();
    Open("other.xls");
    EXPECT_TRUE(FView.Questions().empty());
    EXPECT_EQ(FView.Memo2().PairCount(), 0);
  }
}

TEST_F(PairingWorkflowTest, AConversionTakesItsPairsFirstThenTheSavedOnes) {
  // There are four saved pairs by header, and one of them, "Homepage", is absent from the sheet.
  // The request's own pairs name a column by header ("Last Name") and by number ("3").
  const TSavedPairing saved = ParseSavedPairing(
      R"({"format": 1, "version": "4.0", "headerRow": 3, "pairs": [
           {"id": "note", "header": "Notes"}, {"id": "work_phone", "header": "Business Phone"},
           {"id": "given_name", "header": "First Name"}, {"id": "website", "header": "Homepage"}]})");
  std::vector<std::u16string> said;
  TSavedPairing made;
  TConversionRequest request{"titled.xls", Out("out.vcf"), 1, {{u"Note", u"Last Name"}, {u"Home Phone", u"3"}}};
  request.HeaderRow = 3;
  request.Saved = &saved;
  // Collects each report line as the conversion pairs.
  request.OnPairing = [&](std::u16string_view line) { said.emplace_back(line); };
  // Captures the pairing in force once pairing is done, to check which pairs the conversion used.
  request.OnPaired = [&](TConverter& converter) { made = PairingOf(converter.Pairs(), converter.XlsGrid(), 1); };
  ASSERT_EQ(RunConversion(FLogic, FView, request), kMsgSaved);
  // Saved headers missing from the sheet are reported first, and the rest follow in saved order.
  // The request already took Note, and column 3 went to Home Phone, so only First Name is paired
  // from the saved list.
  EXPECT_EQ(said, (std::vector<std::u16string>{
                      u"Left Website: no column has the header \"Homepage\" now",
                      u"Left column 4 \"Notes\": Note or a field filling the same value is paired already",
                      u"Left column 3 \"Business Phone\": it is paired already",
                      u"Paired column 1 \"First Name\" with Given Name"}));
  std::vector<std::string> ids;
  for (const TSavedPair& pair : made.Pairs) ids.emplace_back(pair.Field->Id);
  // Request pairs come first, then the one saved pair that could still be placed.
  EXPECT_EQ(ids, (std::vector<std::string>{"note", "home_phone", "given_name"}));
  EXPECT_EQ(made.HeaderRow, 3);
}

}  // namespace
}  // namespace tabulon
