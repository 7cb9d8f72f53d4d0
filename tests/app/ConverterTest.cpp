// The converter's workflow over a view in memory and an import that fills
// the grid from rows of texts: the handlers, the states they move through,
// every message, and the contacts an export writes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

#include "app/ComboItems.h"
#include "app/Converter.h"
#include "app/ConverterTexts.h"
#include "app/FieldCatalogue.h"
#include "app/PlainView.h"
#include "platform/LocaleSettings.h"
#include "platform/TextEncoding.h"
#include "tests/app/FakeImport.h"
#include "tests/support/TempFolder.h"
#include "vcard/Card.h"

namespace tabulon {

// Readings compare member by member, and print so.
bool operator==(const TTextReading& a, const TTextReading& b) {
  // EXPECT_EQ on the optional reading from FView.TextReading() needs this operator; the delimiter
  // is compared as its char16_t value, so a guessed ',' differs from a chosen ','.
  return a.Encoding == b.Encoding && a.EncodingGuessed == b.EncodingGuessed && a.Delimiter == b.Delimiter &&
         a.DelimiterGuessed == b.DelimiterGuessed;
}
// Google Test calls PrintTo to show a value in a failure message; the delimiter goes out as its
// integer code because a char16_t does not stream as a character.
void PrintTo(const TTextReading& r, std::ostream* out) {
  *out << r.Encoding << (r.EncodingGuessed ? " (guessed) " : " ") << static_cast<int>(r.Delimiter)
       << (r.DelimiterGuessed ? " (guessed)" : "");
}

namespace {

using test::TFakeSheet;
using test::TFakeText;

// The Carte list after Open offers these eleven in alphabetical order, so tests compare it whole
// against this vector.
const std::vector<std::u16string> kAllFieldNames = {
    u"Address",  u"Category", u"Cell Phone", u"City",        u"Company",  u"Email",
    u"FirstName", u"LastName", u"Name Prefix", u"Other Phone", u"Zip Code"};

// Name, Phone, Mail, Town, Zip, Street, Title, Firm, Prefix, Fax
TFakeSheet People() {
  // There is a header row, then two data rows. Column numbers are 1-based positions, so "3 -
  // Phone" is the third item offered and Cells(1, 2) is "Smith".
  return {{{u"Name", u"First", u"Phone", u"Mail", u"Town", u"Zip", u"Street", u"Title", u"Firm",
            u"Prefix", u"Fax"},
           {u"Smith", u"John", u"555-1", u"john@x.org", u"Paris", u"75001", u"1 rue A", u"Boss",
            u"ACME", u"Mr", u"555-9"},
           {u"Doe", u"Jane", u"555-2", u"jane@x.org", u"Lyon", u"69001", u"2 rue B", u"Clerk",
            u"Initech", u"Ms", u"555-8"}}};
}

// Each test gets a fresh grid, fake import, view and converter, and people.xls is registered
// before the test body runs.
class ConverterTest : public test::TempFolder {
 protected:
  // The members are built in declaration order: FGrid, FImport, FView, then FLogic. FImport and
  // FLogic take references to members declared above them, so reordering the fields would hand
  // them objects not yet constructed.
  ConverterTest() : FGrid(UsEnglishLocaleSettings()), FImport(FGrid), FLogic(FView, FGrid, FImport) {
    FImport.AddBook("people.xls", People());
  }

  // This acts like a user who picks a file in the view and then presses the open button. A
  // cancelled or failing import goes through the same Button1Click.
  void Open(const std::string& book) {
    FView.ChooseFile(book);
    FLogic.Button1Click();
  }
  // The sheet is opened under the fixed name sheet.xls, so a test that calls this more than once
  // opens each new sheet under that one name.
  void OpenSheet(TFakeSheet sheet) {
    FImport.AddBook("sheet.xls", std::move(sheet));
    Open("sheet.xls");
  }
  // Selects the item of column `col` and the field, then presses Add.
  void Pair(int32_t col, std::u16string_view field) {
    // This stays -1 when no offered item has column `col`; SetItemIndex(-1) then leaves no column
    // chosen, and Add reports a missing field.
    int columnItem = -1;
    for (int i = 0; i < FView.Champs().Count(); ++i) {
      // The text before the first dash is compared whole with the decimal number. For col 1, "1 -
      // Name" gives "1" and matches, while "10 - Prefix" gives "10" and does not, so a prefix
      // never pairs the wrong column.
      if (ColumnOfItem(FView.Champs().Item(i)) == FromUtf8(std::to_string(col))) columnItem = i;
    }
    FView.Champs().SetItemIndex(columnItem);
    // The field is looked up by its exact label. A field already withdrawn gives -1 here, which
    // again means no field is chosen.
    FView.Carte().SetItemIndex(FindItem(FView.Carte(), field));
    FLogic.Button2Click();
  }
  // FDir comes from the TempFolder base, so each test writes into its own folder.
  std::string OutFile() const { return (FDir / "out.vcf").string(); }
  // Exports to out.vcf and reads the contacts back: the export keeps none.
  void Export() {
    // The save name is set before every export; ExportWithoutAFile... calls Button3Click directly
    // to see what happens when no name was set.
    FView.SetSauverFileName(OutFile());
    FLogic.Button3Click();
    // Clearing first keeps a contact from the previous export out of Contacts(). The file is
    // loaded whenever it exists, so after an export that writes nothing, Contacts() holds what an
    // earlier export left in out.vcf.
    FBack.vContacts().Clear();
    if (std::filesystem::exists(OutFile())) FBack.LoadFromFile(OutFile());
  }
  // These contacts are read back from the written file, not taken from the converter, so each
  // check also covers writing and reading the vCard text.
  TvContactsCollection& Contacts() { return FBack.vContacts(); }
  std::u16string LastMessage() const {
    // An empty string stands for no message, which lets tests compare this directly against a
    // message constant.
    return FView.Messages().empty() ? u"" : FView.Messages().back();
  }

  // The grid is passed by reference to both the import and the converter, and Open fills the very
  // cells the export later reads.
  TCellGrid FGrid;
  test::TFakeImport FImport;
  TPlainView FView;
  TConverter FLogic;
  // This reader is kept only to load out.vcf back; it does not take part in the conversion.
  TvCard FBack;
};

// --- Open ---------------------------------------------------------------------

TEST_F(ConverterTest, StartsWithVersion30EnabledAndEmptyLists) {
  // The version combo maps item 0, 1 and 2 to vv21, vv30 and vv40 (see VersionFollows...), so item
  // 1 is 3.0.
  EXPECT_EQ(FView.VT().ItemIndex(), 1);
  EXPECT_TRUE(FView.VT().Enabled());
  EXPECT_TRUE(FView.Button2().Enabled());
  EXPECT_EQ(FView.Champs().Count(), 0);
  EXPECT_EQ(FView.Carte().Count(), 0);
  EXPECT_EQ(FView.Memo2().PairCount(), 0);
  // Before any file is opened, the grid has one row, which counts as no workbook for Export.
  EXPECT_EQ(FGrid.RowCount(), 1);
}

TEST_F(ConverterTest, OpenOffersHeadedColumnsAndTheElevenFields) {
  // Open echoes the chosen path into Edit1 and offers every headed column as "number - header",
  // with nothing selected and no message.
  Open("people.xls");
  EXPECT_EQ(FView.Edit1Text(), u"people.xls");
  EXPECT_EQ(FView.Champs().Items(),
            (std::vector<std::u16string>{u"1 - Name", u"2 - First", u"3 - Phone", u"4 - Mail",
                                         u"5 - Town", u"6 - Zip", u"7 - Street", u"8 - Title",
                                         u"9 - Firm", u"10 - Prefix", u"11 - Fax"}));
  EXPECT_EQ(FView.Carte().Items(), kAllFieldNames);
  EXPECT_EQ(FView.Champs().ItemIndex(), -1);
  EXPECT_EQ(FView.Carte().ItemIndex(), -1);
  EXPECT_TRUE(FView.Messages().empty());
}

TEST_F(ConverterTest, ColumnItemsKeepSheetOrderAndSkipEmptyHeaders) {
  // Column 3 has data but no header; column 12's header holds a dash;
  // headers play no part in the order ("b" before "D").
  OpenSheet({{{u"A", u"b", u"", u"D", u"E", u"F", u"G", u"H", u"I", u"J", u"K", u"Tel - Mobile"},
              {u"1", u"2", u"data", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11", u"12"}}});
  const std::vector<std::u16string> sheetOrder = {u"1 - A", u"2 - b", u"4 - D", u"5 - E",
                                                  u"6 - F", u"7 - G", u"8 - H", u"9 - I",
                                                  u"10 - J", u"11 - K", u"12 - Tel - Mobile"};
  EXPECT_EQ(FView.Champs().Items(), sheetOrder);
  // The header's own dash does not confuse the lookup, because ColumnOfItem cuts at the first dash
  // and gives "12".
  Pair(12, u"Cell Phone");
  // A pair keeps the field label and the column number as text, not the item shown in the list.
  EXPECT_EQ(FLogic.Pairs()[0], (TFieldPair{u"Cell Phone", u"12"}));
  // Removed pairs give their columns back at their places in sheet order.
  Pair(2, u"LastName");
  Pair(10, u"FirstName");
  // With no pair chosen in Memo2, each Remove takes the first pair, so three presses free all
  // three whatever order they were added in.
  for (int i = 0; i < 3; ++i) FLogic.Button4Click();
  EXPECT_EQ(FView.Champs().Items(), sheetOrder);
}

TEST_F(ConverterTest, CancelledOpenChangesNothing) {
  Open("people.xls");
  Pair(1, u"LastName");
  // A cancelled choice leaves the previous path in place. The open button must then neither import
  // again nor touch the existing pair or the version lock that Add set.
  FView.CancelOpen();
  FLogic.Button1Click();
  EXPECT_EQ(FImport.ImportCount(), 1);
  EXPECT_EQ(FView.Memo2().PairCount(), 1);
  EXPECT_FALSE(FView.VT().Enabled());
}

TEST_F(ConverterTest, OpenAgainFreesPairsAndSetsVersionBack) {
  Open("people.xls");
  // The version is set to item 2 before pairing so that the test can see Open put it back to item
  // 1.
  FView.VT().SetItemIndex(2);
  Pair(1, u"LastName");
  Pair(2, u"FirstName");
  Open("people.xls");
  EXPECT_EQ(FView.VT().ItemIndex(), 1);
  EXPECT_TRUE(FView.VT().Enabled());
  EXPECT_EQ(FView.Memo2().PairCount(), 0);
  EXPECT_EQ(FView.Champs().Count(), 11);
  EXPECT_EQ(FView.Carte().Count(), 11);
  // Pair entries are freed rather than erased, and PairPos goes back to 0, so the next Add writes
  // entry 0.
  EXPECT_TRUE(FLogic.Pairs()[0].Free());
  EXPECT_EQ(FLogic.Pairs().PairPos(), 0);
}

TEST_F(ConverterTest, FailedImportLeavesTheStartStateWithTheNewPath) {
  Open("people.xls");
  Pair(1, u"LastName");
  FView.ChooseFile("broken.xls");
  try {
    // The import's exception passes out of Button1Click unchanged, so only a caller that catches
    // it sees the message.
    FLogic.Button1Click();
    FAIL() << "the import error must reach the caller";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Can't open file broken.xls");
  }
  // The failed path stays shown while everything else returns to the start state, including the
  // grid's single row and an empty A1.
  EXPECT_EQ(FView.Edit1Text(), u"broken.xls");
  EXPECT_EQ(FGrid.RowCount(), 1);
  EXPECT_EQ(FGrid.Cells(1, 1), u"");
  EXPECT_EQ(FView.Champs().Count(), 0);
  EXPECT_EQ(FView.Carte().Count(), 0);
  EXPECT_EQ(FView.Memo2().PairCount(), 0);
  EXPECT_TRUE(FLogic.Pairs()[0].Free());
  EXPECT_TRUE(FView.VT().Enabled());
  EXPECT_EQ(FView.VT().ItemIndex(), 1);
  EXPECT_TRUE(FView.Messages().empty());  // the caller's handler shows it
  // After the failed open there is nothing to export, so Export reports an empty grid rather than
  // a missing pair.
  FLogic.Button3Click();
  EXPECT_EQ(LastMessage(), kMsgGridEmpty);
}

TEST_F(ConverterTest, OpenClearsTheGridSoNoEarlierTextReachesAnExport) {
  Open("people.xls");
  // A column width is changed so the test can check that Open resets widths as well as texts.
  FGrid.SetColWidths(3, 99);
  // B2:C3 merged: the import leaves the covered cells as they were.
  OpenSheet({{{u"Name", u"Mail", u"Town"}, {u"Ann", u"ann@x.org", u""}, {u"Bob", u"", u""}},
             {TCellBlock{2, 2, 2, 2}}});
  // The merged block leaves cells unwritten by the import. Open must clear them beforehand, or
  // text from people.xls would remain there.
  EXPECT_EQ(FGrid.Cells(2, 3), u"");  // was "jane@x.org"
  EXPECT_EQ(FGrid.Cells(3, 2), u"");  // was "555-1"
  EXPECT_EQ(FGrid.ColWidths(3), FGrid.DefaultColWidth());
  Pair(2, u"Email");
  Export();
  // Ann is the only contact. Bob's Mail cell is empty and covered by the block, and no other
  // column is paired, so his row holds no paired data and is skipped.
  ASSERT_EQ(Contacts().Count(), 1);
  EXPECT_EQ(Contacts().GetvContact(0).Emails().GetEmail(0).EmailAddress(), u"ann@x.org");
}

// --- Another sheet, another reading ---------------------------------------------

using TSheets = std::vector<std::u16string>;

// There is one header row "Firm, Boss" and a single data row.
TFakeSheet Firms() { return {{{u"Firm", u"Boss"}, {u"ACME", u"Wile"}}}; }

TEST_F(ConverterTest, ChoosingASheetReadsItAndStartsThePairsAgain) {
  // Sheets are given to the workbook in order, and ChooseSheet numbers them from 1, so People is 1
  // and Firms is 2.
  FImport.AddWorkbook("book.xls", {{u"People", People()}, {u"Firms", Firms()}});
  Open("book.xls");
  EXPECT_EQ(FView.Sheets(), (TSheets{u"People", u"Firms"}));
  EXPECT_EQ(FView.ShownSheet(), 0);
  EXPECT_EQ(FView.TextReading(), std::nullopt);
  FView.VT().SetItemIndex(2);
  Pair(1, u"LastName");

  // The sheet number is 1-based while ShownSheet() is a 0-based index, so choosing 2 shows index
  // 1.
  FLogic.ChooseSheet(2);
  EXPECT_EQ(FImport.SheetChoice().Number, 2);
  EXPECT_EQ(FView.ShownSheet(), 1);
  EXPECT_EQ(FGrid.Cells(1, 2), u"ACME");
  EXPECT_EQ(FView.Champs().Items(), (TSheets{u"1 - Firm", u"2 - Boss"}));
  EXPECT_EQ(FView.Carte().Items(), kAllFieldNames);
  EXPECT_EQ(FView.Memo2().PairCount(), 0);
  EXPECT_TRUE(FLogic.Pairs()[0].Free());
  EXPECT_TRUE(FView.VT().Enabled());
  // Reading another sheet clears the pairs and unlocks the version, but keeps item 2, so the later
  // export is written as vv40.
  EXPECT_EQ(FView.VT().ItemIndex(), 2);  // only Open sets it back
  EXPECT_TRUE(FView.Messages().empty());

  Pair(1, u"Company");
  Export();
  ASSERT_EQ(Contacts().Count(), 1);
  EXPECT_EQ(Contacts().GetvContact(0).Company(), u"ACME");
  EXPECT_EQ(Contacts().GetvContact(0).vCardVersion(), vv40);

  // The sheet shown, or one the file lacks: nothing is read.
  const int imports = FImport.ImportCount();
  // 2 is the sheet already shown; 0 and -1 fall below the first sheet and 3 lies past the second.
  // None of these may start an import.
  for (const int32_t sheet : {2, 0, 3, -1}) FLogic.ChooseSheet(sheet);
  EXPECT_EQ(FImport.ImportCount(), imports);

  // Opening again starts on the first sheet.
  Open("book.xls");
  // A fresh Open drops the earlier sheet choice, so the import is asked for its default sheet and
  // the grid shows Smith again.
  EXPECT_EQ(FImport.SheetChoice().Number, std::nullopt);
  EXPECT_EQ(FView.ShownSheet(), 0);
  EXPECT_EQ(FGrid.Cells(1, 2), u"Smith");
}

TEST_F(ConverterTest, ASheetChoiceMadeBeforeOpenIsKeptUntilTheUserChooses) {
  // xls2vcf convert --sheet makes its import so and opens through Open.
  FImport.AddWorkbook("book.xls", {{u"People", People()}, {u"Firms", Firms()}});
  // The choice is given by name only, in lower case, and Open is expected to show the Firms sheet
  // through it.
  FImport.SetSheetChoice({std::nullopt, u"firms"});
  Open("book.xls");
  EXPECT_EQ(FView.ShownSheet(), 1);
  // The preset choice survives a second Open, unlike a choice made through ChooseSheet.
  Open("book.xls");
  EXPECT_EQ(FView.ShownSheet(), 1);
  // Choosing sheet 1 (People) while Firms is shown replaces the preset choice, so the next Open
  // falls back to the first sheet.
  FLogic.ChooseSheet(1);
  Open("book.xls");
  EXPECT_EQ(FView.ShownSheet(), 0);
}

// Read as Windows-1252 and split at commas, as guessed, the file is one
// column of garbled names; it is UTF-8 with semicolons.
TFakeText Guessed1252() {
  // Each encoding name maps to the lines the file gives when decoded that way; the fake returns
  // the lines that match the encoding chosen or guessed.
  TFakeText text;
  text.LinesByEncoding = {{"UTF-8", {u"Name;Town", u"M\u00FCller;Z\u00FCrich"}},
                          {"Windows-1252", {u"Name;Town", u"M\u00C3\u00BCller;Z\u00C3\u00BCrich"}}};
  text.GuessedEncoding = "Windows-1252";
  text.GuessedDelimiter = u',';
  // A single warning is given so that the view's warning list can be compared whole.
  text.Warnings = {"2 characters could not be read and were replaced."};
  return text;
}

TEST_F(ConverterTest, ATextFilesReadingIsShownAndChangingItReadsTheFileAgain) {
  FImport.AddText("names.csv", Guessed1252());
  Open("names.csv");
  // The fields are encoding, whether it was guessed, delimiter, and whether it was guessed. Both
  // are guessed here, and with ',' the line "Name;Town" stays one column.
  EXPECT_EQ(FView.TextReading(), (TTextReading{"Windows-1252", true, u',', true}));
  // A text file is offered as one sheet named Text.
  EXPECT_EQ(FView.Sheets(), TSheets{u"Text"});
  EXPECT_EQ(FView.Champs().Items(), TSheets{u"1 - Name;Town"});
  // Said apart from the messages: an export after it goes on.
  EXPECT_EQ(FView.Warnings(), Guessed1252().Warnings);
  EXPECT_TRUE(FView.Messages().empty());
  Pair(1, u"LastName");

  FLogic.ChooseDelimiter(u';');
  // An empty encoding in the import's choice means "guess", so choosing only the delimiter keeps
  // the encoding guessed.
  EXPECT_EQ(FImport.TextChoice().Encoding, "");  // still guessed
  EXPECT_EQ(FImport.TextChoice().Delimiter, u';');
  EXPECT_EQ(FView.TextReading(), (TTextReading{"Windows-1252", true, u';', false}));
  // Splitting at ';' yields two columns. The earlier pair belonged to the old reading, so it is
  // dropped.
  EXPECT_EQ(FView.Champs().Items(), (TSheets{u"1 - Name", u"2 - Town"}));
  EXPECT_EQ(FView.Memo2().PairCount(), 0);
  EXPECT_TRUE(FView.VT().Enabled());

  FLogic.ChooseEncoding("UTF-8");
  EXPECT_EQ(FImport.TextChoice().Encoding, "UTF-8");
  EXPECT_EQ(FImport.TextChoice().Delimiter, u';');  // the earlier choice kept
  EXPECT_EQ(FView.TextReading(), (TTextReading{"UTF-8", false, u';', false}));
  // With UTF-8 the umlauts decode correctly, so the name and town come through intact.
  EXPECT_EQ(FGrid.Cells(1, 2), u"M\u00FCller");
  Pair(2, u"City");
  // City is paired before Address and still lands in the address, because the export combines them
  // whatever order they were paired in.
  Pair(1, u"Address");
  Export();
  ASSERT_EQ(Contacts().Count(), 1);
  EXPECT_EQ(Contacts().GetvContact(0).Addresses().GetItem(0).City(), u"Z\u00FCrich");

  // The reading shown: nothing is read.
  const int imports = FImport.ImportCount();
  // Asking again for the reading already shown causes no import, as ImportCount shows.
  FLogic.ChooseEncoding("UTF-8");
  FLogic.ChooseDelimiter(u';');
  EXPECT_EQ(FImport.ImportCount(), imports);

  // Opened again, the file's reading is guessed again.
  Open("names.csv");
  // Reopening resets both choices: an empty encoding and a zero delimiter mean both are guessed
  // again.
  EXPECT_EQ(FImport.TextChoice().Encoding, "");
  EXPECT_EQ(FImport.TextChoice().Delimiter, 0);
  EXPECT_EQ(FView.TextReading(), (TTextReading{"Windows-1252", true, u',', true}));
}

TEST_F(ConverterTest, AWorkbookOffersNoReadingToChange) {
  FImport.AddText("names.csv", Guessed1252());
  Open("names.csv");
  Open("people.xls");
  EXPECT_EQ(FView.TextReading(), std::nullopt);
  // A workbook added with AddBook shows its one sheet as Sheet1.
  EXPECT_EQ(FView.Sheets(), TSheets{u"Sheet1"});
  const int imports = FImport.ImportCount();
  // A workbook has no text reading, so encoding and delimiter choices must do nothing, neither
  // importing nor changing the grid.
  FLogic.ChooseEncoding("UTF-8");
  FLogic.ChooseDelimiter(u';');
  EXPECT_EQ(FImport.ImportCount(), imports);
  EXPECT_EQ(FGrid.Cells(1, 2), u"Smith");
  // Before any file, and after one that failed to open, nothing is offered.
  FView.ChooseFile("broken.xls");
  // The failed open itself counts as one import attempt, so the count checked below is one more
  // than before it.
  EXPECT_THROW(FLogic.Button1Click(), std::runtime_error);
  EXPECT_EQ(FView.Sheets(), TSheets{});
  EXPECT_EQ(FView.TextReading(), std::nullopt);
  // After the failure no sheets are offered, so choosing sheet 1 must not import again.
  FLogic.ChooseSheet(1);
  EXPECT_EQ(FImport.ImportCount(), imports + 1);
}

TEST_F(ConverterTest, AChoiceThatCantBeReadSaysWhyAndShowsTheFileAsBefore) {
  TFakeSheet locked = Firms();
  // The locked sheet makes reading it fail with this text, which becomes the user's message.
  locked.Error = "The sheet is locked";
  FImport.AddWorkbook("book.xls", {{u"People", People()}, {u"Firms", locked}});
  FImport.AddText("names.csv", Guessed1252());
  struct TCase {
    const char* Name;
    std::string Book;
    std::function<void()> Choose;
    std::u16string Message;
    std::u16string Header;  // the grid's A1 afterwards
  };
  // Each case gives the choice that fails, the message expected, and the header A1 should still
  // show from the reading before it.
  const TCase cases[] = {
      {"sheet", "book.xls", [&] { FLogic.ChooseSheet(2); }, u"The sheet is locked", u"Name"},
      {"encoding", "names.csv", [&] { FLogic.ChooseEncoding("KOI8-U"); },
       u"The encoding \"KOI8-U\" is not one this program knows.", u"Name;Town"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(c.Book);
    // Messages from Open are cleared before the choice, so only the failure's own message is
    // compared.
    FView.ClearMessages();
    Pair(1, u"LastName");
    c.Choose();
    EXPECT_EQ(FView.Messages(), std::vector<std::u16string>{c.Message});
    EXPECT_EQ(FView.Causes(),
              std::vector<std::u16string>{u"The grid shows the file as it was read before; the pairs start again."});
    // The grid keeps the earlier reading: People's "Name" for the workbook, and the unsplit
    // "Name;Town" for the text file.
    EXPECT_EQ(FGrid.Cells(1, 1), c.Header);
    EXPECT_EQ(FView.ShownSheet(), 0);
    // The pair of column 1 was cleared, so all columns return: 11 for People, and 1 for the
    // comma-read text file.
    EXPECT_EQ(FView.Champs().Count(), 1 + (c.Book == "book.xls" ? 10 : 0));
    EXPECT_EQ(FView.Memo2().PairCount(), 0);
  }
  // The failed encoding is not kept as a choice.
  FLogic.ChooseDelimiter(u';');
  EXPECT_EQ(FImport.TextChoice().Encoding, "");
  EXPECT_EQ(FView.TextReading(), (TTextReading{"Windows-1252", true, u';', false}));
}

TEST_F(ConverterTest, AFileGoneSinceOpeningLeavesTheStartStateAndItsMessage) {
  FImport.AddWorkbook("book.xls", {{u"People", People()}, {u"Firms", Firms()}});
  Open("book.xls");
  Pair(1, u"LastName");
  // The file vanishes after Open, so reading the second sheet fails, and the earlier sheet cannot
  // be read again either.
  FImport.Remove("book.xls");
  FLogic.ChooseSheet(2);
  EXPECT_EQ(FView.Messages(), std::vector<std::u16string>{u"Can't open file book.xls"});
  EXPECT_EQ(FView.Causes(), std::vector<std::u16string>{u"Nor could it be read as before: open the file again."});
  // With no reading left, the grid returns to its start state but keeps the path, so the user can
  // open it again.
  EXPECT_EQ(FGrid.RowCount(), 1);
  EXPECT_EQ(FGrid.Cells(1, 2), u"");
  EXPECT_EQ(FView.Sheets(), TSheets{});
  EXPECT_EQ(FView.Champs().Count(), 0);
  EXPECT_EQ(FView.Memo2().PairCount(), 0);
  EXPECT_EQ(FView.Edit1Text(), u"book.xls");
  FLogic.Button3Click();
  // The export sees no workbook and gives that as its cause.
  EXPECT_EQ(FView.Causes().back(), u"No workbook is open.");
}

// --- Add and Remove ------------------------------------------------------------

TEST_F(ConverterTest, AddWithoutBothSelectionsSaysMissingField) {
  // ItemIndex -1 means nothing is chosen and 0 chooses the first item; the three cases cover every
  // combination lacking a selection.
  Open("people.xls");
  struct TCase {
    int Column, Field;
    std::u16string_view Cause;
  };
  for (const TCase c : {TCase{-1, -1, u"Neither a column nor a vCard field is chosen."},
                        TCase{0, -1, u"No vCard field is chosen."},
                        TCase{-1, 0, u"No column of the sheet is chosen."}}) {
    FView.ClearMessages();
    FView.Champs().SetItemIndex(c.Column);
    FView.Carte().SetItemIndex(c.Field);
    FLogic.Button2Click();
    // Every case gives the same message and differs only in its cause, and a refused Add neither
    // locks the version nor fills an entry.
    EXPECT_EQ(FView.Messages(), std::vector<std::u16string>{std::u16string(kMsgMissingField)});
    EXPECT_EQ(FView.Causes(), std::vector<std::u16string>{std::u16string(c.Cause)});
    EXPECT_TRUE(FView.VT().Enabled());
    EXPECT_EQ(FView.Memo2().PairCount(), 0);
    EXPECT_TRUE(FLogic.Pairs()[0].Free());
  }
}

TEST_F(ConverterTest, AddPairsTheSelectionsAndDisablesTheVersion) {
  Open("people.xls");
  // Column 3 is "3 - Phone". Both chosen items leave their lists, and the version is locked once
  // the first pair exists.
  Pair(3, u"Cell Phone");
  EXPECT_FALSE(FView.VT().Enabled());
  EXPECT_EQ(FView.Memo2().Pairs(),
            (std::vector<std::pair<std::u16string, std::u16string>>{{u"3 - Phone", u"Cell Phone"}}));
  EXPECT_EQ(FindItem(FView.Champs(), u"3 - Phone"), -1);
  EXPECT_EQ(FindItem(FView.Carte(), u"Cell Phone"), -1);
  EXPECT_EQ(FLogic.Pairs()[0], (TFieldPair{u"Cell Phone", u"3"}));
  // PairPos is the index of the last used entry: 0 after one pair, 1 after two.
  EXPECT_EQ(FLogic.Pairs().PairPos(), 0);
  Pair(4, u"Email");
  EXPECT_EQ(FLogic.Pairs()[1], (TFieldPair{u"Email", u"4"}));
  EXPECT_EQ(FLogic.Pairs().PairPos(), 1);
  EXPECT_TRUE(FView.Button2().Enabled());
}

TEST_F(ConverterTest, PairingEveryFieldDisablesAddAndRemoveLeavesItDisabled) {
  Open("people.xls");
  // Item(0) is always the first field still offered, so column 1 gets Address, column 2 Category,
  // and so on through the alphabetical eleven.
  for (int32_t c = 1; c <= 11; ++c) Pair(c, FView.Carte().Item(0));
  EXPECT_EQ(FView.Carte().Count(), 0);
  EXPECT_EQ(FView.Champs().Count(), 0);
  EXPECT_FALSE(FView.Button2().Enabled());
  // Eleven pairs fill entries 0 to 10.
  EXPECT_EQ(FLogic.Pairs().PairPos(), 10);
  // Removing the first pair brings back "1 - Name" and Address, yet the test expects Add to stay
  // disabled and the version to stay locked while ten pairs remain.
  FLogic.Button4Click();  // no row chosen: the first
  EXPECT_EQ(FView.Champs().Items(), std::vector<std::u16string>{u"1 - Name"});
  EXPECT_EQ(FView.Carte().Items(), std::vector<std::u16string>{u"Address"});
  EXPECT_FALSE(FView.Button2().Enabled());
  EXPECT_FALSE(FView.VT().Enabled());
}

TEST_F(ConverterTest, PairingEveryOfferedColumnDisablesAdd) {
  // Two columns are offered; Add stays enabled until the last of them is paired.
  OpenSheet({{{u"Name", u"Mail"}, {u"Ann", u"a@x"}}});
  Pair(1, u"LastName");
  EXPECT_TRUE(FView.Button2().Enabled());
  Pair(2, u"Email");
  EXPECT_FALSE(FView.Button2().Enabled());
}

TEST_F(ConverterTest, RemoveWithoutPairsSaysNothingToRemove) {
  // Remove with no pairs gives its message both before and after a workbook is open, and changes
  // no list.
  FLogic.Button4Click();
  EXPECT_EQ(FView.Messages(), std::vector<std::u16string>{std::u16string(kMsgNothingToRemove)});
  Open("people.xls");
  FLogic.Button4Click();
  EXPECT_EQ(LastMessage(), kMsgNothingToRemove);
  EXPECT_EQ(FView.Champs().Count(), 11);
}

TEST_F(ConverterTest, RemoveFreesThePairsEntryAndKeepsTheOthersInOrder) {
  Open("people.xls");
  Pair(4, u"Email");
  Pair(3, u"Cell Phone");
  Pair(11, u"Other Phone");
  // Pair 1 is the second one added, Cell Phone on column 3.
  FView.Memo2().SetCurrentPair(1);
  FLogic.Button4Click();
  // The pairs after the removed one move down a place, leaving entry 2 free and PairPos at 1.
  EXPECT_EQ(FLogic.Pairs()[0], (TFieldPair{u"Email", u"4"}));
  EXPECT_EQ(FLogic.Pairs()[1], (TFieldPair{u"Other Phone", u"11"}));
  EXPECT_TRUE(FLogic.Pairs()[2].Free());
  EXPECT_EQ(FLogic.Pairs().PairPos(), 1);
  // Both come back at their places: the column in sheet order, the field
  // among the sorted eleven.
  EXPECT_EQ(FView.Champs().Item(FindItem(FView.Champs(), u"3 - Phone") - 1), u"2 - First");
  // Cell Phone comes back at index 2, behind Address and Category, because Email and Other Phone
  // are still paired.
  EXPECT_EQ(FindItem(FView.Carte(), u"Cell Phone"), 2);
  // The next Add fills the entry after the last used one.
  Pair(1, u"LastName");
  EXPECT_EQ(FLogic.Pairs()[2], (TFieldPair{u"LastName", u"1"}));
  Export();
  ASSERT_EQ(Contacts().Count(), 2);
  const TvContact& smith = Contacts().GetvContact(0);
  // Only Other Phone (column 11, "555-9") reaches the contact. The LastName pair of column 1 puts
  // "Smith" into FirstName, as in NamesCross...
  EXPECT_EQ(smith.PhoneNumbers().Count(), 1);  // the removed Cell Phone is not applied
  EXPECT_EQ(smith.PhoneNumbers().GetItem(0).PhoneNumber(), u"555-9");
  EXPECT_EQ(smith.FirstName(), u"Smith");
}

TEST_F(ConverterTest, RemovingEveryPairLetsAddStartAgainAtTheFirstEntry) {
  Open("people.xls");
  Pair(1, u"LastName");
  Pair(2, u"FirstName");
  // Two Removes with no pair chosen take both pairs, each time the first.
  FLogic.Button4Click();
  FLogic.Button4Click();
  EXPECT_EQ(FView.Memo2().PairCount(), 0);
  EXPECT_TRUE(FLogic.Pairs()[0].Free());
  EXPECT_EQ(FLogic.Pairs().PairPos(), 0);
  Pair(3, u"Cell Phone");
  EXPECT_EQ(FLogic.Pairs()[0], (TFieldPair{u"Cell Phone", u"3"}));
}

TEST(FieldPairsTest, NeverWritesPastTheLastEntry) {
  // This exercises the entry table alone, away from the converter and view.
  TFieldPairs pairs;
  for (int i = 0; i < TFieldPairs::kEntryCount; ++i) {
    ASSERT_TRUE(pairs.Add(u"F" + FromUtf8(std::to_string(i)), u"1"));
  }
  // After kEntryCount successful adds, entries 0 to 10 are in use and one more Add is refused
  // without writing.
  EXPECT_FALSE(pairs.Add(u"Extra", u"2"));
  EXPECT_EQ(pairs.PairPos(), 10);
  EXPECT_EQ(pairs[10].Field, u"F10");
  // Removing entry 0 shifts the others down and frees the last entry, which the next Add then
  // fills.
  EXPECT_TRUE(pairs.Remove(u"F0", u"1"));
  EXPECT_TRUE(pairs.Add(u"Again", u"3"));
  EXPECT_EQ(pairs[10].Field, u"Again");
  // F1 is stored with column "1", so asking to remove it with column "9" matches nothing and
  // returns false.
  EXPECT_FALSE(pairs.Remove(u"F1", u"9"));
}

TEST(ComboItemsTest, ColumnOfAnItemIsItsTextBeforeTheFirstDash) {
  // The text before the first dash is trimmed, which gives "12" for an item whose header has
  // dashes of its own.
  EXPECT_EQ(ColumnOfItem(u"12 - Tel - Mobile"), u"12");
  EXPECT_EQ(ColumnOfItem(u"3 - -x"), u"3");
  EXPECT_EQ(ColumnNumber(u"12"), 12);
  // ColumnNumber accepts digits only: empty text, a trailing letter, or a number too large for a
  // 32-bit int each give -1.
  EXPECT_EQ(ColumnNumber(u""), -1);
  EXPECT_EQ(ColumnNumber(u"1x"), -1);
  EXPECT_EQ(ColumnNumber(u"99999999999"), -1);
}

// --- The whole field catalogue --------------------------------------------------

// The window offers the catalogue: the eleven first, sorted as ever, then
// the other fields in the catalogue's order. Without it, the eleven alone.
TEST_F(ConverterTest, CardFieldsAreTheElevenThenTheCatalogueInItsOrder) {
  // The setting is changed before each Open, because Open fills the Carte list.
  for (const bool catalogue : {false, true}) {
    SCOPED_TRACE(catalogue);
    FLogic.SetCatalogueFields(catalogue);
    Open("people.xls");
    const std::vector<std::u16string>& items = FView.Carte().Items();
    ASSERT_GE(items.size(), kAllFieldNames.size());
    // With the catalogue on or off, the first eleven items are the same sorted eleven.
    EXPECT_EQ(std::vector<std::u16string>(items.begin(), items.begin() + 11), kAllFieldNames);
    if (!catalogue) {
      EXPECT_EQ(items.size(), 11u);
      continue;
    }
    // The six catalogue fields after the eleven start with the name parts, and Photo comes last.
    const std::vector<std::u16string> after(items.begin() + 11, items.begin() + 17);
    EXPECT_EQ(after, (std::vector<std::u16string>{u"Given Name", u"Family Name", u"Middle Name",
                                                  u"Name Suffix", u"Full Name", u"Nickname"}));
    EXPECT_EQ(items.back(), u"Photo");
    for (const TCatalogueField& field : FieldCatalogue()) {
      // Every catalogue label must be offered; the field's Id is printed on failure.
      EXPECT_GE(FindItem(FView.Carte(), field.Label), 0) << field.Id;
    }
  }
}

// A list field stays offered once paired; a field of one value leaves with
// every field filling that value, and Remove brings them all back at their
// places.
TEST_F(ConverterTest, CataloguePairingWithdrawsFieldsOfTheSameValueOnly) {
  struct TCase {
    std::u16string_view Field;
    // An empty Gone list with Stays true marks a list field that may be paired any number of
    // times.
    std::vector<std::u16string_view> Gone;  // besides Field itself, when it goes
    bool Stays;
  };
  const TCase cases[] = {
      {u"Work Phone", {}, true},
      {u"Cell Phone", {}, true},
      {u"Email", {}, true},
      {u"Categories", {}, true},
      {u"Company", {u"Organization"}, false},
      {u"Organization", {u"Company"}, false},
      {u"LastName", {u"Given Name"}, false},
      {u"Category", {u"Job Title"}, false},
      {u"Address", {u"Home Street", u"Home Address"}, false},
      {u"Birthday", {}, false},
  };
  FLogic.SetCatalogueFields(true);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Field.begin(), c.Field.end()));
    Open("people.xls");
    // A copy of the offered list is taken before pairing, so the final comparison checks that
    // Remove puts every field back in its place.
    const std::vector<std::u16string> offered = FView.Carte().Items();
    Pair(1, c.Field);
    ASSERT_EQ(FView.Memo2().PairCount(), 1);
    EXPECT_EQ(FindItem(FView.Carte(), c.Field) >= 0, c.Stays);
    for (const std::u16string_view gone : c.Gone) EXPECT_EQ(FindItem(FView.Carte(), gone), -1);
    // For a field that leaves, the count drops by one for the field itself plus its Gone siblings;
    // for Address that is 1 + 2 = 3.
    EXPECT_EQ(FView.Carte().Count(),
              static_cast<int>(offered.size() - (c.Stays ? 0 : 1 + c.Gone.size())));
    if (c.Stays) {
      // A list field still offered can be paired again with column 2, filling the second entry.
      Pair(2, c.Field);
      EXPECT_EQ(FLogic.Pairs()[1], (TFieldPair{std::u16string(c.Field), u"2"}));
      // Each Remove with no pair chosen takes the first pair, so one press per pair empties the
      // list.
      FLogic.Button4Click();
    }
    FLogic.Button4Click();
    EXPECT_EQ(FView.Carte().Items(), offered);
  }
}

TEST_F(ConverterTest, CatalogueFieldComesBackOnlyWhenNoPairFillsItsValue) {
  FLogic.SetCatalogueFields(true);
  Open("people.xls");
  // Column 9 is Firm and column 8 is Title; the labels matter here, not the cell contents.
  Pair(9, u"Company");
  Pair(8, u"Department");
  FView.Memo2().SetCurrentPair(1);
  // Pair 1 is Department. Removing it brings Department back, but Organization stays withdrawn
  // because the Company pair still fills that value.
  FLogic.Button4Click();  // Department: Company stays paired
  EXPECT_EQ(FindItem(FView.Carte(), u"Organization"), -1);
  EXPECT_GE(FindItem(FView.Carte(), u"Department"), 0);
}

// The pair list holds a pair per column, beyond the eleven, and a list
// field paired with several columns adds an item for each, in pair order.
TEST_F(ConverterTest, CatalogueHoldsMoreThanElevenPairs) {
  FLogic.SetCatalogueFields(true);
  std::vector<std::vector<std::u16string>> rows(2);
  // The 13 columns are headed "Tel 1" to "Tel 13" and hold "555-1" to "555-13".
  for (int c = 1; c <= 13; ++c) {
    rows[0].push_back(u"Tel " + FromUtf8(std::to_string(c)));
    rows[1].push_back(u"555-" + FromUtf8(std::to_string(c)));
  }
  OpenSheet(TFakeSheet(std::move(rows)));
  // Work Phone stays offered after each pairing, so all 13 columns pair with it.
  for (int32_t c = 1; c <= 13; ++c) Pair(c, u"Work Phone");
  EXPECT_EQ(FView.Memo2().PairCount(), 13);
  // With the catalogue on, the pairs reach index 12, beyond the eleven entries of a bare
  // TFieldPairs.
  EXPECT_EQ(FLogic.Pairs()[12], (TFieldPair{u"Work Phone", u"13"}));
  EXPECT_EQ(FView.Champs().Count(), 0);
  EXPECT_FALSE(FView.Button2().Enabled());
  Export();
  ASSERT_EQ(Contacts().Count(), 1);
  const TvContact& contact = Contacts().GetvContact(0);
  // Each pair adds one phone in pair order: 1 to 13 here, which is also column order.
  ASSERT_EQ(contact.PhoneNumbers().Count(), 13);
  EXPECT_EQ(contact.PhoneNumbers().GetItem(0).PhoneNumber(), u"555-1");
  EXPECT_EQ(contact.PhoneNumbers().GetItem(12).PhoneNumber(), u"555-13");
}

// --- Export: messages and states ---------------------------------------------

TEST_F(ConverterTest, ExportBeforeOpeningSaysGridEmptyAndChangesNothing) {
  // Export before Open writes nothing and selects no grid row.
  FLogic.Button3Click();
  EXPECT_EQ(FView.Messages(), std::vector<std::u16string>{std::u16string(kMsgGridEmpty)});
  EXPECT_EQ(FGrid.SelectedRowCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(OutFile()));
}

TEST_F(ConverterTest, ExportWithoutPairsSaysNoFieldsAdded) {
  Open("people.xls");
  // The check for pairs comes before any check on the rows.
  Export();
  EXPECT_EQ(FView.Messages(), std::vector<std::u16string>{std::u16string(kMsgNoFieldsAdded)});
  EXPECT_FALSE(std::filesystem::exists(OutFile()));
  // Also over a sheet with a header and no data row: that check comes first.
  FView.ClearMessages();
  // This sheet has a header and no data row, yet with no pairs it still reports NoFieldsAdded,
  // showing which check runs first.
  OpenSheet({{{u"Name"}}});
  Export();
  EXPECT_EQ(LastMessage(), kMsgNoFieldsAdded);
}

TEST_F(ConverterTest, ExportOfAHeaderWithoutDataRowsSaysGridEmpty) {
  // The sheet has a header and no data rows, so with a pair in place the export reports an empty
  // grid and keeps the pair.
  OpenSheet({{{u"Name", u"Mail"}}});
  Pair(1, u"LastName");
  Export();
  EXPECT_EQ(FView.Messages(), std::vector<std::u16string>{std::u16string(kMsgGridEmpty)});
  EXPECT_FALSE(std::filesystem::exists(OutFile()));
  EXPECT_EQ(FView.Memo2().PairCount(), 1);
}

TEST_F(ConverterTest, ExportWithoutAFileKeepsThePairsAndSucceedsOnceOneIsChosen) {
  Open("people.xls");
  Pair(1, u"LastName");
  // Selections are made before exporting so the test can see they survive an export that had no
  // save file.
  FView.Champs().SetItemIndex(0);
  FView.Carte().SetItemIndex(0);
  // The save name is never set here, so this export has no file to write.
  FLogic.Button3Click();
  EXPECT_EQ(FView.Messages(), std::vector<std::u16string>{std::u16string(kMsgNoSaveFile)});
  EXPECT_EQ(FView.Memo2().PairCount(), 1);
  EXPECT_EQ(FView.Champs().ItemIndex(), 0);  // the selections go only with a file
  EXPECT_FALSE(FView.VT().Enabled());
  FView.ClearMessages();
  // Export() sets out.vcf, and the same pair is then saved.
  Export();
  EXPECT_EQ(FView.Messages(), std::vector<std::u16string>{std::u16string(kMsgSaved)});
  EXPECT_TRUE(std::filesystem::exists(OutFile()));
}

TEST_F(ConverterTest, SuccessfulExportReturnsToWorkbookLoaded) {
  Open("people.xls");
  // Version item 2 is chosen before the first Add, so the saved file is 4.0 and the item must
  // still be 2 afterwards.
  FView.VT().SetItemIndex(2);
  Pair(1, u"LastName");
  Pair(3, u"Cell Phone");
  Export();
  EXPECT_EQ(LastMessage(), kMsgSaved);
  // A saved export returns to the just-opened state: no pairs, all 11 columns and fields offered,
  // nothing selected, Add enabled, version unlocked.
  EXPECT_EQ(FView.Memo2().PairCount(), 0);
  EXPECT_EQ(FView.Champs().Count(), 11);
  EXPECT_EQ(FView.Carte().Items(), kAllFieldNames);
  EXPECT_EQ(FView.Champs().ItemIndex(), -1);
  EXPECT_EQ(FView.Carte().ItemIndex(), -1);
  EXPECT_TRUE(FLogic.Pairs()[0].Free());
  EXPECT_EQ(FLogic.Pairs().PairPos(), 0);
  EXPECT_TRUE(FView.VT().Enabled());
  EXPECT_EQ(FView.VT().ItemIndex(), 2);  // kept: only Open sets it back
  EXPECT_TRUE(FView.Button2().Enabled());
  EXPECT_EQ(FGrid.Cells(1, 2), u"Smith");  // the grid keeps the workbook
  // The grid's rows are 1-based with the header in row 1, so the last of the two data rows is row
  // 3.
  EXPECT_EQ(FGrid.GetSelectedRow(0), 3);   // the last data row
}

TEST_F(ConverterTest, UnwritableFileSaysErrorWritingAndKeepsThePairs) {
  Open("people.xls");
  Pair(1, u"LastName");
  // The folder does not exist, so writing fails and everything is kept for a retry.
  FView.SetSauverFileName((FDir / "missing-folder" / "out.vcf").string());
  FLogic.Button3Click();
  EXPECT_EQ(FView.Messages(), std::vector<std::u16string>{std::u16string(kMsgErrorWriting)});
  EXPECT_EQ(FView.Memo2().PairCount(), 1);
  EXPECT_EQ(FLogic.Pairs()[0], (TFieldPair{u"LastName", u"1"}));
}

TEST_F(ConverterTest, ExportSelectsRowsInOneBatchAndReportsProgress) {
  Open("people.xls");
  Pair(1, u"LastName");
  int notices = 0;
  // Only notices that carry the selection bit are counted, so a count of 1 means every row was
  // selected in a single change.
  FGrid.SetOnChange([&](TGridChanges changes) { notices += (changes & gcSelection) != 0; });
  std::vector<std::pair<int, int>> progress;
  // Progress is reported once per data row, as rows done and rows in all: (1, 2) then (2, 2) for
  // the two rows.
  FLogic.SetOnExportProgress([&](int done, int total) { progress.emplace_back(done, total); });
  Export();
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
}

// --- Export: the contacts ----------------------------------------------------

TEST_F(ConverterTest, VersionFollowsTheItemChosenBeforeTheFirstAdd) {
  // Each pair maps a combo item to the version written: 0 to vv21, 1 to vv30, 2 to vv40.
  const std::pair<int, TvCardVersion> cases[] = {{0, vv21}, {1, vv30}, {2, vv40}};
  for (const auto& [item, version] : cases) {
    Open("people.xls");
    FView.VT().SetItemIndex(item);
    Pair(1, u"LastName");
    Export();
    // The second contact is checked, so the version is set on every contact and not only the
    // first.
    ASSERT_EQ(Contacts().Count(), 2);
    EXPECT_EQ(Contacts().GetvContact(1).vCardVersion(), version) << item;
    TvCard back;
    // A fresh reader loads the file again, so the check depends only on what was written.
    back.LoadFromFile(OutFile());
    EXPECT_EQ(back.vContacts().GetvContact(0).vCardVersion(), version) << item;
  }
}

TEST_F(ConverterTest, NamesCrossAndCategoryFillsTheJobTitle) {
  Open("people.xls");
  Pair(1, u"LastName");
  Pair(2, u"FirstName");
  // Column 8 is Title; pairing it with Category fills the job title and no categories.
  Pair(8, u"Category");
  Pair(9, u"Company");
  Pair(10, u"Name Prefix");
  Export();
  const TvContact& c = Contacts().GetvContact(0);
  EXPECT_EQ(c.FirstName(), u"Smith");
  EXPECT_EQ(c.LastName(), u"John");
  EXPECT_EQ(c.JobTitle(), u"Boss");
  EXPECT_TRUE(c.Categories().Count() == 0);
  EXPECT_EQ(c.Company(), u"ACME");
  EXPECT_EQ(c.NamePrefix(), u"Mr");
  // The written file names the "FirstName" column first in N and the
  // "LastName" column first in FN, after the prefix.
  const std::string text = test::Slurp(OutFile());
  // In N the family name comes first, then the given name, the additional names and the prefix;
  // the family part here is "John", from column 2.
  EXPECT_NE(text.find("N:John;Smith;;Mr;"), std::string::npos) << text;
  EXPECT_NE(text.find("FN:Mr Smith John"), std::string::npos) << text;
}

TEST_F(ConverterTest, AddressTakesZipCodeAndCityWhereverTheyArePaired) {
  Open("people.xls");
  // City (column 5) is paired before Address (column 7), with Zip Code last, and all three still
  // end up in one address.
  Pair(5, u"City");
  Pair(7, u"Address");
  Pair(6, u"Zip Code");
  Export();
  // Contact 1 is Doe's row: street "2 rue B", zip 69001, Lyon.
  const TvContact& c = Contacts().GetvContact(1);
  ASSERT_EQ(c.Addresses().Count(), 1);
  const TvAddress& a = c.Addresses().GetItem(0);
  EXPECT_EQ(a.Street(), u"2 rue B");
  EXPECT_EQ(a.PostCode(), u"69001");
  EXPECT_EQ(a.City(), u"Lyon");
  EXPECT_EQ(a.AddressType(), ftHome);
}

TEST_F(ConverterTest, AddressAloneHasOnlyItsStreetAndCityAloneGivesNoAddress) {
  Open("people.xls");
  // With only Address paired, the address carries its street and leaves city and zip empty.
  Pair(7, u"Address");
  Export();
  const TvAddress& a = Contacts().GetvContact(0).Addresses().GetItem(0);
  EXPECT_EQ(a.Street(), u"1 rue A");
  EXPECT_EQ(a.City(), u"");
  EXPECT_EQ(a.PostCode(), u"");

  // The first export succeeded and cleared the pairs, so this export has only LastName and City.
  // City without Address gives no address.
  Pair(1, u"LastName");
  Pair(5, u"City");
  Export();
  EXPECT_EQ(Contacts().GetvContact(0).Addresses().Count(), 0);
}

TEST_F(ConverterTest, EmailsAndPhonesComeInPairOrderAndEmptyCellsAddNone) {
  OpenSheet({{{u"Mail", u"Mobile", u"Fax", u"Name"},
              {u"a@x.org", u"06", u"01", u"Ann"},
              {u"", u" \u00A0", u"02", u"Bob"}}});
  // Other Phone is paired first, so its voice number comes before the cell number on each contact.
  Pair(3, u"Other Phone");
  Pair(1, u"Email");
  Pair(2, u"Cell Phone");
  Export();
  ASSERT_EQ(Contacts().Count(), 2);
  const TvContact& ann = Contacts().GetvContact(0);
  ASSERT_EQ(ann.PhoneNumbers().Count(), 2);
  EXPECT_EQ(ann.PhoneNumbers().GetItem(0).PhoneType(), TvPhoneTypes{ptVoice});
  EXPECT_EQ(ann.PhoneNumbers().GetItem(0).PhoneNumber(), u"01");
  EXPECT_EQ(ann.PhoneNumbers().GetItem(1).PhoneType(), TvPhoneTypes{ptCell});
  EXPECT_EQ(ann.PhoneNumbers().GetItem(1).PhoneNumber(), u"06");
  ASSERT_EQ(ann.Emails().Count(), 1);
  // E-mails from the Email field are written with the home type.
  EXPECT_EQ(ann.Emails().GetEmail(0).EmailType(), ftHome);
  EXPECT_EQ(ann.Emails().GetEmail(0).EmailAddress(), u"a@x.org");
  // Bob's empty e-mail and blank mobile give no EMAIL and no TEL;CELL.
  const TvContact& bob = Contacts().GetvContact(1);
  EXPECT_EQ(bob.Emails().Count(), 0);
  ASSERT_EQ(bob.PhoneNumbers().Count(), 1);
  EXPECT_EQ(bob.PhoneNumbers().GetItem(0).PhoneType(), TvPhoneTypes{ptVoice});
  EXPECT_EQ(bob.PhoneNumbers().GetItem(0).PhoneNumber(), u"02");
}

TEST_F(ConverterTest, RowsWithoutPairedDataBecomeNoContact) {
  OpenSheet({{{u"Name", u"Mail", u"Town", u"Note"},
              {u"Ann", u"", u"", u""},
              {u" \t", u"\u00A0", u"", u"unpaired text"},  // blanks only
              {u"", u"", u"Paris", u""},                  // a City without an Address
              {u"", u"b@x.org", u"", u""},
              {u"", u"", u"", u""}}});
  Pair(1, u"LastName");
  Pair(2, u"Email");
  Pair(3, u"City");
  Export();
  // Skipped rows do not stop the export; it still reports Saved.
  EXPECT_EQ(LastMessage(), kMsgSaved);
  ASSERT_EQ(Contacts().Count(), 2);
  EXPECT_EQ(Contacts().GetvContact(0).FirstName(), u"Ann");
  EXPECT_EQ(Contacts().GetvContact(1).Emails().GetEmail(0).EmailAddress(), u"b@x.org");
  TvCard back;
  back.LoadFromFile(OutFile());
  // The file read again holds two cards, so skipped rows leave nothing behind in the text.
  EXPECT_EQ(back.vContacts().Count(), 2);
}

TEST_F(ConverterTest, CityCountsAsDataOnceAnAddressIsPaired) {
  // The street is empty, but with Address paired the city alone is data, and the row becomes a
  // contact.
  OpenSheet({{{u"Street", u"Town"}, {u"", u"Paris"}}});
  Pair(1, u"Address");
  Pair(2, u"City");
  Export();
  ASSERT_EQ(Contacts().Count(), 1);
  EXPECT_EQ(Contacts().GetvContact(0).Addresses().GetItem(0).City(), u"Paris");
}

TEST_F(ConverterTest, EverySkippedRowSaysGridEmptyAndWritesNoFile) {
  // Row 2 has only a City with no Address paired, and row 3 only blanks, so no contact remains.
  OpenSheet({{{u"Name", u"Town"}, {u"", u"Paris"}, {u"  ", u""}}});
  Pair(1, u"LastName");
  Pair(2, u"City");
  Export();
  EXPECT_EQ(FView.Messages(), std::vector<std::u16string>{std::u16string(kMsgGridEmpty)});
  // With no contact, no file is written and the pairs are kept.
  EXPECT_FALSE(std::filesystem::exists(OutFile()));
  EXPECT_EQ(FView.Memo2().PairCount(), 2);
}

// --- Export: the causes given with its messages ----------------------------------

TEST_F(ConverterTest, ExportMessagesCarryTheirCause) {
  struct TCase {
    const char* Label;
    // An empty Rows means Button3Click runs with no workbook open. A single empty row opens a
    // sheet with no rows at all.
    std::vector<std::vector<std::u16string>> Rows;  // none: no workbook opened
    std::vector<std::pair<int32_t, std::u16string_view>> Pairs;
    std::u16string_view Message;
    std::u16string_view Cause;
  };
  const TCase cases[] = {
      {"no workbook", {}, {}, kMsgGridEmpty, u"No workbook is open."},
      {"empty sheet", {{}}, {}, kMsgGridEmpty, u"The sheet is empty."},
      {"header only", {{u"Name", u"Town"}}, {{1, u"LastName"}}, kMsgGridEmpty,
       u"The sheet has a header row and no data row."},
      {"one empty row", {{u"Name"}, {u" "}}, {{1, u"LastName"}}, kMsgGridEmpty,
       u"The one data row has no text in a paired column."},
      {"city alone", {{u"Name", u"Town"}, {u"", u"Paris"}, {u"", u"Lyon"}}, {{2, u"City"}}, kMsgGridEmpty,
       u"None of the 2 data rows has text in a paired column. City was written nowhere: it goes into an "
       u"address, and no column is paired with Address."},
      {"saved", {{u"Name", u"Town"}, {u"Ann", u"Paris"}}, {{1, u"LastName"}}, kMsgSaved, u""},
      {"saved without its city",
       {{u"Name", u"Town", u"Zip"}, {u"Ann", u"Paris", u"75001"}},
       {{1, u"LastName"}, {2, u"City"}, {3, u"Zip Code"}},
       kMsgSaved,
       u"Zip Code and City were written nowhere: they go into an address, and no column is paired with "
       u"Address."},
  };
  for (const TCase& c : cases) {
    // The no-workbook case is first in the table, so it runs before any sheet has been opened.
    if (c.Rows.empty()) {
      FLogic.Button3Click();
    } else {
      // A table entry holding one empty row stands for a sheet with no rows at all.
      OpenSheet(TFakeSheet(c.Rows.front().empty() ? std::vector<std::vector<std::u16string>>{} : c.Rows));
      for (const auto& [column, field] : c.Pairs) Pair(column, field);
      Export();
    }
    ASSERT_EQ(FView.Messages().size(), 1u) << c.Label;
    EXPECT_EQ(FView.Messages()[0], c.Message) << c.Label;
    EXPECT_EQ(FView.Causes()[0], c.Cause) << c.Label;
    // Messages are cleared between cases so that index 0 belongs to the current case.
    FView.ClearMessages();
  }
}

TEST_F(ConverterTest, ErrorWritingFileSaysTheSystemsReasonAndThePath) {
  Open("people.xls");
  Pair(1, u"LastName");
  // The path is inside the temp folder under a folder that does not exist, so the system reports
  // ENOENT.
  const std::string out = (FDir / "missing-folder" / "out.vcf").string();
  FView.SetSauverFileName(out);
  FLogic.Button3Click();
  ASSERT_EQ(FView.Messages(), std::vector<std::u16string>{std::u16string(kMsgErrorWriting)});
  const std::string cause = ToUtf8(FView.Causes()[0]);
  // The cause names the path and the system's own text for the error.
  EXPECT_NE(cause.find(out), std::string::npos) << cause;
  EXPECT_NE(cause.find(std::strerror(ENOENT)), std::string::npos) << cause;
  // The cause stays on one line.
  EXPECT_EQ(cause.find('\n'), std::string::npos) << cause;
}

// --- Export: replacing a file ---------------------------------------------------

class ReplaceTest : public ConverterTest {
 protected:
  // other.xls holds one data row, "Other", so a replacement is easy to see in the file text.
  ReplaceTest() { FImport.AddBook("other.xls", TFakeSheet({{u"Name"}, {u"Other"}})); }
  // Opens the workbook, pairs its names and exports them to out.vcf.
  void ExportNames(const std::string& book) {
    // The export leaves out.vcf with one card per named row.
    Open(book);
    Pair(1, u"LastName");
    Export();
  }
  // This is the exact question text, with the path quoted and the question on a second line.
  std::u16string Question() const { return u"The file \"" + FromUtf8(OutFile()) + u"\" already exists.\nDo you want to replace it?"; }
};

TEST_F(ReplaceTest, AnotherWorkbooksFileIsReplacedOnlyAfterAYes) {
  ExportNames("people.xls");
  // out.vcf did not exist before the first export, so nothing is asked.
  EXPECT_TRUE(FView.Questions().empty());
  // Exported again from the same workbook: this window wrote the file.
  Pair(1, u"LastName");
  Export();
  EXPECT_TRUE(FView.Questions().empty());
  const std::string people = test::Slurp(OutFile());
  ASSERT_NE(people.find("Smith"), std::string::npos);

  // A second workbook keeps the path; "No" leaves file and window as they were.
  FView.ClearMessages();
  // Every question is answered No until this is set to true.
  FView.SetAnswer(false);
  Open("other.xls");
  Pair(1, u"LastName");
  // The selections are set before the export so the test can see that a No leaves them as they
  // were.
  FView.Champs().SetItemIndex(-1);
  FView.Carte().SetItemIndex(FindItem(FView.Carte(), u"Email"));
  Export();
  EXPECT_EQ(FView.Questions(), std::vector<std::u16string>{Question()});
  EXPECT_TRUE(FView.Messages().empty());
  // After a No, the file is byte for byte what people.xls wrote, no message is shown, and the pair
  // and the version lock remain.
  EXPECT_EQ(test::Slurp(OutFile()), people);
  EXPECT_EQ(FView.Memo2().PairCount(), 1);
  EXPECT_EQ(FView.Carte().ItemIndex(), FindItem(FView.Carte(), u"Email"));
  EXPECT_FALSE(FView.VT().Enabled());

  // "Yes" replaces it, and from then on this workbook owns the file.
  FView.SetAnswer(true);
  Export();
  EXPECT_EQ(FView.Questions().size(), 2u);
  EXPECT_EQ(LastMessage(), kMsgSaved);
  EXPECT_NE(test::Slurp(OutFile()).find("Other"), std::string::npos);
  // Once other.xls has written the file, exporting from it again asks nothing, so the question
  // count stays at 2.
  Pair(1, u"LastName");
  Export();
  EXPECT_EQ(FView.Questions().size(), 2u);
}

TEST_F(ReplaceTest, AnotherSheetsFileIsReplacedOnlyAfterAYes) {
  FImport.AddWorkbook("book.xls", {{u"People", People()}, {u"Others", TFakeSheet({{u"Name"}, {u"Other"}})}});
  ExportNames("book.xls");
  FView.SetAnswer(false);
  // Sheet 2 of the same workbook counts as another source and is asked about; the No keeps "Other"
  // out of the file.
  FLogic.ChooseSheet(2);
  Pair(1, u"LastName");
  Export();
  EXPECT_EQ(FView.Questions(), std::vector<std::u16string>{Question()});
  EXPECT_EQ(test::Slurp(OutFile()).find("Other"), std::string::npos);
}

TEST_F(ReplaceTest, AFileThatAppearedMeanwhileIsAskedAbout) {
  Open("people.xls");
  Pair(1, u"LastName");
  // File() from the temp folder base writes out.vcf after Open, so this window did not write it.
  File("out.vcf", "someone else's cards");
  FView.SetAnswer(false);
  Export();
  EXPECT_EQ(FView.Questions(), std::vector<std::u16string>{Question()});
  EXPECT_EQ(test::Slurp(OutFile()), "someone else's cards");
}

TEST_F(ReplaceTest, AgreementInTheSaveDialogHoldsForTheWorkbookNowOpen) {
  File("out.vcf", "old cards");
  FView.SetAnswer(false);
  // Agreed while no workbook, or another one, was open: asked again.
  FLogic.ReplaceAgreed(OutFile());
  ExportNames("people.xls");
  EXPECT_EQ(FView.Questions().size(), 1u);
  EXPECT_EQ(test::Slurp(OutFile()), "old cards");
  // Agreed for this workbook, even spelt another way: replaced at once.
  FLogic.ReplaceAgreed((FDir / "." / "out.vcf").string());
  Export();
  EXPECT_EQ(FView.Questions().size(), 1u);
  EXPECT_EQ(LastMessage(), kMsgSaved);
}


// --- Export: UIDs ------------------------------------------------------------

// The values of the file's UID lines, in order.
std::vector<std::string> UidsOf(const std::string& text) {
  std::vector<std::string> uids;
  size_t at = 0;
  // The search includes the newline before "UID:", so a field that merely ends in UID does not
  // match.
  while ((at = text.find("\nUID:", at)) != std::string::npos) {
    // This skips the five characters of "\nUID:", leaving at on the value's first character.
    at += 5;
    // The value ends at the line break, either CR or LF; when no break follows, npos makes substr
    // take the rest of the text.
    const size_t end = text.find_first_of("\r\n", at);
    uids.push_back(text.substr(at, end - at));
  }
  return uids;
}

// The file without its REV lines, the one part that changes from export to
// export.
std::string WithoutRevision(std::string text) {
  size_t at = 0;
  // When the loop continues, at points to the newline that was kept, so a REV line right after
  // another is also found.
  while ((at = text.find("\nREV:", at)) != std::string::npos) {
    // This removes from after that newline up to and including the next one. The REV line goes
    // with its line break, and the lines on each side join cleanly.
    text.erase(at + 1, text.find('\n', at + 1) - at);
  }
  return text;
}

TEST_F(ConverterTest, UidIsTheNameBasedUuidOfTheRowsNameCompanyEmailAndPhone) {
  // The name hashed for Smith's row: "4:John5:Smith0:0:0:0:" (given, family,
  // prefix, company, e-mail, phone); the UUIDs are those Python's
  // uuid.uuid5 gives for it in the contacts' namespace.
  const std::pair<int, std::string> cases[] = {
      {0, "2744b6a2-db6e-5c2e-aaf7-a4296b54625e"},
      {1, "2744b6a2-db6e-5c2e-aaf7-a4296b54625e"},
      {2, "urn:uuid:2744b6a2-db6e-5c2e-aaf7-a4296b54625e"},
  };
  // The same row gives the same UUID in all three versions; only 4.0 writes it as a URN.
  for (const auto& [item, uid] : cases) {
    Open("people.xls");
    FView.VT().SetItemIndex(item);
    Pair(1, u"LastName");
    Pair(2, u"FirstName");
    Export();
    const std::vector<std::string> uids = UidsOf(test::Slurp(OutFile()));
    ASSERT_EQ(uids.size(), 2u) << item;
    EXPECT_EQ(uids[0], uid) << item;
    // Our reader gives the UUID itself, without the URN's prefix.
    EXPECT_EQ(Contacts().GetvContact(0).ID(), FromUtf8(uid.substr(uid.size() - 36))) << item;
  }
}

TEST_F(ConverterTest, SameSheetExportedAgainGivesTheSameFileApartFromRevision) {
  // Each run opens people.xls afresh and pairs all eleven columns in the alphabetical order of the
  // fields.
  const auto exportPeople = [this]() {
    Open("people.xls");
    for (int32_t c = 1; c <= 11; ++c) Pair(c, FView.Carte().Item(0));
    Export();
    return test::Slurp(OutFile());
  };
  const std::string first = exportPeople();
  const std::string second = exportPeople();
  // The two files must be equal once their REV lines are removed.
  EXPECT_EQ(WithoutRevision(first), WithoutRevision(second));
  const std::vector<std::string> uids = UidsOf(first);
  ASSERT_EQ(uids.size(), 2u);
  // Smith and Doe differ in name and other data, so their UIDs differ.
  EXPECT_NE(uids[0], uids[1]);
}

TEST_F(ConverterTest, RepeatedRowsGetDistinctUidsTheFirstKeepingItsOwn) {
  const std::vector<std::u16string> header = {u"Name", u"First", u"Mail"};
  const std::vector<std::u16string> ann = {u"Lee", u"Ann", u"ann@x.org"};
  // The header goes on top of the given rows, and the name, first name and mail columns are
  // paired.
  const auto uidsOf = [&](std::vector<std::vector<std::u16string>> rows) {
    rows.insert(rows.begin(), header);
    OpenSheet({rows});
    Pair(1, u"LastName");
    Pair(2, u"FirstName");
    Pair(3, u"Email");
    Export();
    return UidsOf(test::Slurp(OutFile()));
  };
  const std::vector<std::string> once = uidsOf({ann});
  // Six copies of Ann's row surround one Bob row, seven rows in all, each giving one contact.
  const std::vector<std::string> six = uidsOf({ann, ann, {u"Doe", u"Bob", u""}, ann, ann, ann, ann});
  ASSERT_EQ(six.size(), 7u);
  // The first Ann keeps the UID she has when she stands alone, while each later copy gets a
  // different one.
  EXPECT_EQ(six[0], once[0]);
  EXPECT_EQ(std::set<std::string>(six.begin(), six.end()).size(), 7u);
  // Exporting the same rows again gives the same seven UIDs, so the way repeats are told apart is
  // fixed.
  EXPECT_EQ(uidsOf({ann, ann, {u"Doe", u"Bob", u""}, ann, ann, ann, ann}), six);
  // Bob's row is no repeat: his UID is that of his row alone.
  EXPECT_EQ(uidsOf({{u"Doe", u"Bob", u""}})[0], six[2]);
}

// Which edits of a row make another contact of it, and which update the
// same one.
TEST_F(ConverterTest, UidFollowsTheNameCompanyFirstEmailAndFirstPhoneOnly) {
  const std::vector<std::u16string> header = {u"Prefix", u"First", u"Name", u"Firm", u"Mail",
                                              u"Mobile", u"Tel", u"Title", u"Street", u"Town"};
  const std::vector<std::u16string> base = {u"Mr", u"Ren\u00E9", u"Smith", u"ACME", u"r@x.org",
                                            u"06", u"01", u"Boss", u"1 rue A", u"Paris"};
  // Each call opens the row under the header, pairs its ten columns, and returns the first UID, or
  // an empty string when no contact was written.
  const auto uidOf = [&](const std::vector<std::u16string>& row) {
    OpenSheet({{header, row}});
    // Column 6 (Mobile) is paired with Cell Phone before column 7 (Tel) with Other Phone, so the
    // mobile is the first phone.
    const char16_t* fields[] = {u"Name Prefix", u"FirstName", u"LastName", u"Company", u"Email",
                                u"Cell Phone",  u"Other Phone", u"Category", u"Address", u"City"};
    for (int32_t c = 1; c <= 10; ++c) Pair(c, fields[c - 1]);
    Export();
    const std::vector<std::string> uids = UidsOf(test::Slurp(OutFile()));
    return uids.empty() ? std::string() : uids[0];
  };
  // This UID is the one for the unchanged row; every case is compared against it.
  const std::string uid = uidOf(base);
  ASSERT_FALSE(uid.empty());
  struct TCase {
    int Column;  // 1-based, as the header
    std::u16string Text;
    bool NewContact;
  };
  const TCase cases[] = {
      {2, u"Rene\u0301", false},       // the same name in decomposed form
      {2, u" Ren\u00E9\u00A0", false},  // blanks around it
      {3, u"Smith\r\n", false},
      {8, u"Chief", false},             // title, address, second phone
      {9, u"2 rue B", false},
      {10, u"Lyon", false},
      {7, u"02", false},
      {1, u"Dr", true},
      {2, u"Rena", true},
      {3, u"Smyth", true},
      {4, u"ACME Inc", true},
      {5, u"rene@x.org", true},
      {6, u"07", true},
      {6, u"", true},  // the second phone becomes the first
  };
  for (const TCase& c : cases) {
    // Each case changes one cell of a copy of base, so every other input stays the same.
    std::vector<std::u16string> row = base;
    row[c.Column - 1] = c.Text;
    if (c.NewContact) {
      EXPECT_NE(uidOf(row), uid) << c.Column << " " << ToUtf8(c.Text);
    } else {
      EXPECT_EQ(uidOf(row), uid) << c.Column << " " << ToUtf8(c.Text);
    }
  }
}

}  // namespace
}  // namespace tabulon
