// The .xlsx sheet source end to end on the fixtures of
// tests/fixtures/xlsx (tests/fixtures/xlsx/make-xlsx-fixtures writes them):
// values rendered with their formats, dates in both date systems, the
// writers' habits, styles, sizes, merges, pictures, and each bad input
// refused with a message or read where it can be.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Package/PackageError.h"
#include "XlsAdapter/common/ExcelException.h"
#include "XlsxSheet/XlsxSheetSource.h"
#include "platform/LocaleSettings.h"

namespace tabulon {
namespace {

using ::testing::HasSubstr;

// Each test opens one fixture through OpenXlsxSheetSource with US English locale settings, selects
// a sheet, then checks cell text, kinds, styles, sizes, merges, pictures, notes and outline
// levels. The helpers share one path: Fixture builds the file name from TABULON_SOURCE_DIR, Open
// creates the source and selects a sheet, Text reads a cell's rendered value, and OpenFailure
// turns a refused open into its message. Expected texts depend on the US English locale, as in the
// dates rendered month first.
std::string Fixture(const std::string& name) {
  return std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/xlsx/" + name;
}

// Selecting the sheet happens here, so a sheet whose part is missing throws from Open itself, not
// on the first read.
std::unique_ptr<TSheetSource> Open(const std::string& name, int32_t sheet = 1) {
  auto source = OpenXlsxSheetSource(Fixture(name), UsEnglishLocaleSettings());
  source->SelectSheet(sheet);
  return source;
}

// Passing false asks for the value as shown, never the formula behind it.
std::u16string Text(TSheetSource& source, int32_t row, int32_t col) { return source.Cell(row, col, false).Text; }

// Only EPackageError is caught; any other exception escapes and fails the test on its own, and a
// file that opens yields "(opened)", which no expected message contains.
std::string OpenFailure(const std::string& name, int32_t sheet = 1) {
  try {
    Open(name, sheet);
  } catch (const EPackageError& e) {
    return e.what();
  }
  return "(opened)";
}

TEST(XlsxSheetSource, ZipCodeShowsAsItsFormatSays) {
  const auto source = Open("zipcode.xlsx");
  EXPECT_EQ(Text(*source, 1, 2), u"Zip");
  const TSheetCell zip = source->Cell(2, 2, false);
  EXPECT_EQ(zip.Text, u"01234");
  EXPECT_EQ(zip.Kind, TSheetValueKind::Number);
  // The number stays 1234 while the text is padded to five digits by the cell's format.
  EXPECT_EQ(zip.Number, 1234);
  EXPECT_EQ(Text(*source, 2, 3), u"3.14");  // built-in 2, "0.00"
  EXPECT_EQ(Text(*source, 2, 4), u"42");    // built-in 49, text
  EXPECT_EQ(source->LastRow(), 2);
  // LastColumn covers the whole sheet (5), while RowLastColumn(1) gives 3 for the header row only.
  EXPECT_EQ(source->LastColumn(), 5);
  EXPECT_EQ(source->RowLastColumn(1), 3);
  // Cell format 6: bold red 14-point Arial on yellow, centred.
  const TSheetCellStyle style = source->CellStyle(2, 5);
  EXPECT_EQ(style.FontName, u"Arial");
  // The size is in twentieths of a point: 14 points times 20 gives 280.
  EXPECT_EQ(style.FontSize20, 280);
  EXPECT_TRUE(style.Bold);
  EXPECT_EQ(style.FontColor, (TRgbColor{255, 0, 0}));
  EXPECT_EQ(style.FillColor, (TRgbColor{255, 255, 0}));
  EXPECT_EQ(style.Alignment, THorizontalAlignment::Center);
  EXPECT_EQ(source->CellStyle(2, 2).FontName, u"Calibri");
}

TEST(XlsxSheetSource, PrefixesNamesAndActiveSheet) {
  const auto source = Open("prefixes.xlsx");
  ASSERT_EQ(source->SheetCount(), 2);
  EXPECT_EQ(source->SheetName(1), u"People");
  EXPECT_EQ(source->SheetName(2), u"Second");
  // The active sheet is reported as 2 although Open selected sheet 1; the two are independent.
  EXPECT_EQ(source->ActiveSheet(), 2);
  EXPECT_EQ(Text(*source, 2, 1), u"Ada");
  EXPECT_EQ(Text(*source, 2, 2), u"5550100");
  source->SelectSheet(2);
  EXPECT_EQ(Text(*source, 3, 3), u"Bob");
  EXPECT_EQ(Text(*source, 2, 1), u"");
  // SheetCount is 2, so sheet 3 is refused.
  EXPECT_THROW(source->SelectSheet(3), EPackageError);
}

TEST(XlsxSheetSource, RowsAndCellsWithoutReferences) {
  const auto source = Open("no-r.xlsx");
  EXPECT_EQ(Text(*source, 2, 2), u"London");
  EXPECT_EQ(Text(*source, 5, 1), u"Eve");
  EXPECT_EQ(Text(*source, 5, 3), u"3");
  EXPECT_EQ(Text(*source, 5, 4), u"4");
  EXPECT_EQ(Text(*source, 6, 1), u"6");
  EXPECT_EQ(source->LastRow(), 6);
  // Row 3 holds no cells, so its last column is 0.
  EXPECT_EQ(source->RowLastColumn(3), 0);
}

TEST(XlsxSheetSource, InlineStringsFormulasBooleansErrors) {
  const auto source = Open("inline.xlsx");
  EXPECT_EQ(Text(*source, 1, 1), u"Ada Lovelace");
  EXPECT_EQ(Text(*source, 1, 2), u"line one\r\nline two");
  EXPECT_EQ(Text(*source, 1, 3), u"ab");
  const TSheetCell boolean = source->Cell(1, 4, false);
  EXPECT_EQ(boolean.Kind, TSheetValueKind::Boolean);
  EXPECT_EQ(boolean.Text, u"TRUE");
  EXPECT_EQ(Text(*source, 1, 5), u"#DIV/0!");
  EXPECT_EQ(Text(*source, 1, 7), u"caf\u00e9 \u6771\u4eac \U0001F600");
  // Formulas in place of their results when asked.
  const TSheetCell formula = source->Cell(1, 6, true);
  EXPECT_TRUE(formula.ShowsFormula);
  EXPECT_EQ(formula.Text, u"=1+1");
  // Showing the formula keeps the cached result 2 in Number.
  EXPECT_EQ(formula.Number, 2);
  EXPECT_EQ(source->Cell(1, 5, true).Text, u"=1/0");
  // A plain constant has no formula, so nothing is shown in its place even when asked.
  EXPECT_FALSE(source->Cell(1, 1, true).ShowsFormula);
}

TEST(XlsxSheetSource, IsoDateCellsAndDateFormats) {
  const auto source = Open("dates.xlsx");
  const TSheetCell a1 = source->Cell(1, 1, false);
  EXPECT_EQ(a1.Kind, TSheetValueKind::Date);
  EXPECT_EQ(a1.DateParts, TDateParts::Date);
  // Serial 45352 counts 1 March 2024: 45292 is 1 January, plus 31 days of January and 29 of
  // February.
  EXPECT_EQ(a1.Number, 45352);
  EXPECT_EQ(a1.Text, u"03/01/2024");
  // General format: a date and time show as one.
  const TSheetCell b1 = source->Cell(1, 2, false);
  EXPECT_EQ(b1.DateParts, TDateParts::DateAndTime);
  EXPECT_EQ(b1.Text, u"03/01/2024 13:45");
  EXPECT_EQ(Text(*source, 1, 3), u"2024-03-01 13:45");
  EXPECT_EQ(Text(*source, 1, 4), u"03/01/2024");
  // A date cell whose text can't be read as a date comes through as Empty, not as text.
  EXPECT_EQ(source->Cell(1, 5, false).Kind, TSheetValueKind::Empty);  // "not a date"
}

TEST(XlsxSheetSource, Dates1904CountFromTheirOwnEpoch) {
  const auto source = Open("date1904.xlsx");
  for (const int32_t col : {1, 2}) {
    const TSheetCell cell = source->Cell(1, col, false);
    EXPECT_EQ(cell.Kind, TSheetValueKind::Date) << col;
    // The 1904 system stores 1462 fewer days, so its stored 43890 is shifted to 45352 before
    // rendering.
    EXPECT_EQ(cell.Number, 45352) << col;  // days from 1899 whatever the system
    EXPECT_EQ(cell.Text, u"03/01/2024") << col;
  }
}

TEST(XlsxSheetSource, PicturesSizesAndMerges) {
  const auto source = Open("picture.xlsx");
  // Heights are in twentieths of a point: the 30-point row gives 600.
  EXPECT_EQ(source->RowHeight(2), 600);
  EXPECT_EQ(source->RowHeight(3), source->DefaultRowHeight());
  // Widths are in 256ths of a character: 20 characters give 5120.
  EXPECT_EQ(source->ColumnWidth(3), 20 * 256);
  EXPECT_TRUE(source->ColumnHidden(5));
  EXPECT_FALSE(source->ColumnHidden(4));
  EXPECT_EQ(source->MergedRangeCount(), 1);
  // Asking for any cell inside the merge returns the whole range.
  EXPECT_EQ(source->MergedRangeAt(6, 2), (TSheetCellRange{1, 5, 2, 6}));
  // A cell outside every merge returns a range of itself alone.
  EXPECT_EQ(source->MergedRangeAt(1, 1), (TSheetCellRange{1, 1, 1, 1}));

  ASSERT_EQ(source->PictureCount(), 3);
  const auto photo = source->Picture(0);
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->Kind, TSheetPictureKind::Png);
  EXPECT_GT(photo->Bytes.size(), 8u);
  // C2 to D2: anchored in row 2, reaching a fifth into D (304,800 EMU of a
  // 64-pixel column) and a quarter down the 30-point row.
  EXPECT_EQ(photo->Anchor.Col1, 3);
  EXPECT_EQ(photo->Anchor.Row1, 2);
  EXPECT_EQ(photo->Anchor.Col2, 4);
  EXPECT_EQ(photo->Anchor.Row2, 2);
  EXPECT_EQ(photo->Anchor.Dx1, 0);
  // 304,800 EMU at 9,525 EMU per pixel is 32 pixels, half of the 64-pixel column, so about 512 of
  // the 1024 units across a column.
  EXPECT_NEAR(photo->Anchor.Dx2, 512, 10);
  // Offsets down a row run to 256: a quarter of the row is 64.
  EXPECT_NEAR(photo->Anchor.Dy2, 64, 2);
  // One cell and a size: an inch (96 pixels) from A4 reaches half into
  // B, and 15 points down fill row 4 exactly, ending at the top of row 5.
  const auto logo = source->Picture(1);
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->Anchor.Col1, 1);
  EXPECT_EQ(logo->Anchor.Row1, 4);
  EXPECT_EQ(logo->Anchor.Col2, 2);
  // 96 pixels from the start of A pass its 64 pixels and reach 32 pixels, half, into B.
  EXPECT_NEAR(logo->Anchor.Dx2, 512, 10);
  EXPECT_EQ(logo->Anchor.Row2, 5);
  // The 15-point picture fills the 15-point row 4 exactly, so the corner lands on row 5 with no
  // offset.
  EXPECT_EQ(logo->Anchor.Dy2, 0);
  // The external image is never opened: that picture fails alone.
  EXPECT_THROW(source->Picture(2), EExcelException);
}

TEST(XlsxSheetSource, PicturesOfHostileSizesStayOnTheSheetWithinABoundedSpan) {
  const auto source = Open("bad-picture-sizes.xlsx");
  ASSERT_EQ(source->PictureCount(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    const auto picture = source->Picture(i);
    ASSERT_TRUE(picture) << i;
    const TPictureAnchor& a = picture->Anchor;
    EXPECT_GE(a.Col1, 1) << i;
    EXPECT_LE(a.Col2, kMaxSheetColumns) << i;
    EXPECT_LE(a.Row2, kMaxSheetRows) << i;
    // Each picture spans at most 512 columns and 512 rows, whatever size the file claims.
    EXPECT_LE(a.Col2 - a.Col1, 512) << i;
    EXPECT_LE(a.Row2 - a.Row1, 512) << i;
    EXPECT_GE(a.Col2, a.Col1) << i;
    EXPECT_GE(a.Row2, a.Row1) << i;
    // Offsets stay inside a single cell's scale: below 1024 across and 256 down.
    EXPECT_LT(a.Dx2, 1024) << i;
    EXPECT_LT(a.Dy2, 256) << i;
  }
  // The corner past the sheet's edge is held to its last cell.
  EXPECT_EQ(source->Picture(2)->Anchor.Col1, kMaxSheetColumns);
  EXPECT_EQ(source->Picture(2)->Anchor.Row1, kMaxSheetRows);
}

TEST(XlsxSheetSource, FilesLibreOfficeAndOpenpyxlWrote) {
  const auto lo = Open("libreoffice.xlsx");
  EXPECT_EQ(Text(*lo, 2, 1), u"Ada Lovelace");
  // LibreOffice's file keeps the leading zero through the cell's format, as Excel's does.
  EXPECT_EQ(Text(*lo, 2, 3), u"01234");
  EXPECT_EQ(Text(*lo, 2, 4), u"1815-12-10");
  EXPECT_EQ(lo->Cell(2, 4, false).Kind, TSheetValueKind::Date);
  EXPECT_EQ(Text(*lo, 3, 5), u"M\u00fcnchen");

  const auto py = Open("openpyxl.xlsx");
  EXPECT_EQ(py->SheetCount(), 2);
  EXPECT_EQ(Text(*py, 2, 3), u"01234");
  EXPECT_EQ(Text(*py, 3, 3), u"00100");
  EXPECT_EQ(Text(*py, 3, 1), u"\u5c71\u7530 \u592a\u90ce");
  EXPECT_EQ(Text(*py, 2, 4), u"1815-12-10");
  EXPECT_EQ(Text(*py, 2, 5), u"TRUE");
  // A merge is found from any of its cells, here one in row 5.
  EXPECT_EQ(py->MergedRangeAt(5, 2), (TSheetCellRange{1, 5, 2, 5}));
  py->SelectSheet(2);
  // An empty second sheet reports 0 as its last row.
  EXPECT_EQ(py->LastRow(), 0);
}

TEST(XlsxSheetSource, NotesComeThroughTheSheetsRelationshipsByRow) {
  const auto source = Open("notes.xlsx");
  ASSERT_EQ(source->CommentCount(1), 1);
  EXPECT_EQ(source->Comment(1, 0).Column, 2);
  EXPECT_EQ(source->Comment(1, 0).Text, u"header note");
  // Sorted by column within the row; rich runs joined, the phonetic
  // reading left out, the escaped carriage return decoded.
  ASSERT_EQ(source->CommentCount(2), 2);
  EXPECT_EQ(source->Comment(2, 0).Column, 1);
  EXPECT_EQ(source->Comment(2, 0).Text, u"Ada: met at\r\nthe fair");
  EXPECT_EQ(source->Comment(2, 1).Column, 3);
  // The text comes from the part the sheet's relationships name, not from a part found by its
  // usual name.
  EXPECT_EQ(source->Comment(2, 1).Text, u"call after 6");  // not xl/comments1.xml's
  // Rows with no notes, row 0 and the last row of the sheet all give a count of 0 rather than
  // throwing.
  for (const int32_t row : {0, 3, 5, 1048576}) EXPECT_EQ(source->CommentCount(row), 0) << row;
  // An index at the count or below zero throws instead of reading past the row's notes.
  EXPECT_THROW(source->Comment(2, 2), EPackageError);
  EXPECT_THROW(source->Comment(2, -1), EPackageError);
  // A sheet without a comments relationship has no notes.
  EXPECT_EQ(Open("zipcode.xlsx")->CommentCount(1), 0);
}

TEST(XlsxSheetSource, RowOutlineLevels) {
  const auto source = Open("notes.xlsx");
  const struct {
    int32_t Row;
    int32_t Level;
  } cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 7}, {5, 0}, {6, 0}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(source->RowOutlineLevel(c.Row), c.Level) << c.Row;
  // The row at level 2 is hidden, yet its cells still read.
  EXPECT_EQ(Text(*source, 3, 1), u"Bob");  // hidden rows are read all the same
  EXPECT_EQ(source->LastRow(), 5);
}

TEST(XlsxSheetSource, OutOfRangeIndexesLeaveTheirCellsEmpty) {
  const auto source = Open("bad-index.xlsx");
  EXPECT_EQ(Text(*source, 1, 1), u"Ada");
  // Indexes that point past their tables leave just those cells empty, and the rest of the row
  // still reads.
  for (const int32_t col : {2, 3, 4}) EXPECT_EQ(source->Cell(1, col, false).Kind, TSheetValueKind::Empty) << col;
  EXPECT_EQ(Text(*source, 1, 5), u"00007");
}

TEST(XlsxSheetSource, BadPackagesAreRefusedWithAMessage) {
  struct TCase {
    const char* File;
    int32_t Sheet;
    const char* Message;
  };
  for (const TCase& c : {
           // The limits named are one past the sheet's edge: row 1048577 and column 16385; sheets
           // 2 to 4 of bad-sheet-parts open the workbook but fail when selected.
           TCase{"bad-doctype.xlsx", 1, "declares a document type"},
           TCase{"bad-deep.xlsx", 1, "nested deeper than"},
           TCase{"bad-malformed.xlsx", 1, "mismatched tag"},
           TCase{"bad-past-limits.xlsx", 1, "row 1048577"},
           TCase{"bad-past-columns.xlsx", 1, "column 16385"},
           TCase{"bad-sheet-parts.xlsx", 2, "\"Missing\" has no part"},
           TCase{"bad-sheet-parts.xlsx", 3, "\"Outside\" has no part"},
           TCase{"bad-sheet-parts.xlsx", 4, "\"External\" has no part"},
           TCase{"bad-no-workbook.xlsx", 1, "holds no workbook part"},
           TCase{"binary.xlsb", 1, "(.xlsb)"},
       }) {
    // Only part of each message is matched, so wording around it may change.
    EXPECT_THAT(OpenFailure(c.File, c.Sheet), HasSubstr(c.Message)) << c.File << " sheet " << c.Sheet;
  }
  // The sheet that is there still reads.
  EXPECT_EQ(Text(*Open("bad-sheet-parts.xlsx", 1), 1, 1), u"1");
}

TEST(XlsxSheetSource, DetectedByContentWhateverTheName) {
  // A package named .csv is still found by its content.
  EXPECT_TRUE(IsXlsxPackage(Fixture("zipcode-named.csv")));
  EXPECT_TRUE(IsXlsxPackage(Fixture("libreoffice.xlsx")));
  // A package without a workbook part is not an .xlsx, so the answer is false, not an exception.
  EXPECT_FALSE(IsXlsxPackage(Fixture("bad-no-workbook.xlsx")));
  // This file makes the check throw rather than answer false, so callers must be ready to catch.
  EXPECT_THROW(IsXlsxPackage(Fixture("libreoffice.fods")), EPackageError);
}

}  // namespace
}  // namespace tabulon
