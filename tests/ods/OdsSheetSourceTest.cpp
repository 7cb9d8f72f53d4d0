// The sheet an .ods package serves the grid import: shown texts and the
// values beside them, repeats, merges, sizes, looks, outline levels,
// notes, sheets and pictures.
#include "OdsSheet/OdsSheetSource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "tests/ods/OdsFiles.h"
#include "tests/support/TempFolder.h"

namespace tabulon {
namespace {

using ::testing::HasSubstr;
using testing::OdsContent;
using testing::OdsPackage;
using testing::OdsTable;

// Each test writes its package to a.ods through the fixture's File and opens it with
// OpenOdsSheetSource. OpenRows puts the rows in one sheet named Contacts and the styles in
// office:automatic-styles.
class OdsSheetSourceTest : public test::TempFolder {
 protected:
  // The active sheet is selected before the source is returned, so a test can read cells at once.
  // SelectSheet is called only when SheetCount is above zero, so a package with no sheets still
  // opens.
  std::unique_ptr<TSheetSource> Open(const std::string& bytes) {
    auto source = OpenOdsSheetSource(File("a.ods", bytes));
    if (source->SheetCount() > 0) source->SelectSheet(source->ActiveSheet());
    return source;
  }
  // Every sheet built here is named Contacts. The picture test builds its own sheet under that
  // same name, which its table:end-cell-address relies on.
  std::unique_ptr<TSheetSource> OpenRows(const std::string& rows, const std::string& styles = "") {
    return Open(OdsPackage(OdsContent(OdsTable("Contacts", rows), styles)));
  }
};

// Stored in the package as Pictures/ada.png. The picture test expects the read bytes to equal
// these and the kind to be Png.
constexpr char kPng[] = "\x89PNG\r\n\x1a\n....";

// The shown text is the paragraphs' (in the author's locale), the value
// the attributes'.
TEST_F(OdsSheetSourceTest, CellsShowTheirTextAndKeepTheirValue) {
  // Number holds the value the attributes give and Text holds the shown text. Kind and DateParts
  // say how the value was read.
  struct TCase {
    const char* Cell;
    TSheetValueKind Kind;
    TDateParts Parts;
    double Number;
    std::u16string Text;
  };
  // Worked values: 2024-01-15 is day 45306, and 12:00 adds half a day, giving 45306.5. PT06H00M00S
  // is 6/24 = 0.25. A true boolean is 1. The error cell keeps Number 0 and its shown text, even
  // though it carries a formula. A float whose text is 01234 keeps 1234 as its value but shows the
  // text.
  const TCase cases[] = {
      {R"(<table:table-cell office:value-type="string"><text:p>Ada</text:p></table:table-cell>)",
       TSheetValueKind::Text, TDateParts::None, 0, u"Ada"},
      {R"(<table:table-cell office:value-type="string"><text:p>01234</text:p></table:table-cell>)",
       TSheetValueKind::Text, TDateParts::None, 0, u"01234"},
      {R"(<table:table-cell office:value-type="float" office:value="1234"><text:p>01234</text:p></table:table-cell>)",
       TSheetValueKind::Number, TDateParts::None, 1234, u"01234"},
      {R"(<table:table-cell office:value-type="float" office:value="1.5"><text:p>1,50</text:p></table:table-cell>)",
       TSheetValueKind::Number, TDateParts::None, 1.5, u"1,50"},
      {R"(<table:table-cell office:value-type="percentage" office:value="0.25"><text:p>25 %</text:p></table:table-cell>)",
       TSheetValueKind::Number, TDateParts::None, 0.25, u"25 %"},
      {R"(<table:table-cell office:value-type="currency" office:currency="EUR" office:value="3"><text:p>3,00 €</text:p></table:table-cell>)",
       TSheetValueKind::Number, TDateParts::None, 3, u"3,00 €"},
      {R"(<table:table-cell office:value-type="date" office:date-value="2024-01-15"><text:p>15.01.24</text:p></table:table-cell>)",
       TSheetValueKind::Date, TDateParts::Date, 45306, u"15.01.24"},
      {R"(<table:table-cell office:value-type="date" office:date-value="2024-01-15T12:00:00"><text:p>15/01/2024 12:00</text:p></table:table-cell>)",
       TSheetValueKind::Date, TDateParts::DateAndTime, 45306.5, u"15/01/2024 12:00"},
      {R"(<table:table-cell office:value-type="time" office:time-value="PT06H00M00S"><text:p>06:00</text:p></table:table-cell>)",
       TSheetValueKind::Date, TDateParts::Time, 0.25, u"06:00"},
      {R"(<table:table-cell office:value-type="boolean" office:boolean-value="true"><text:p>WAHR</text:p></table:table-cell>)",
       TSheetValueKind::Boolean, TDateParts::None, 1, u"WAHR"},
      {R"(<table:table-cell table:formula="of:=1/0" office:value-type="float" office:value="0" calcext:value-type="error"><text:p>#DIV/0!</text:p></table:table-cell>)",
       TSheetValueKind::Error, TDateParts::None, 0, u"#DIV/0!"},
      // Writers that store only the value: the value shown plainly.
      {R"(<table:table-cell office:value-type="float" office:value="42"/>)", TSheetValueKind::Number,
       TDateParts::None, 42, u"42"},
      {R"(<table:table-cell office:value-type="string" office:string-value="Bo"/>)", TSheetValueKind::Text,
       TDateParts::None, 0, u"Bo"},
      // A value that does not parse leaves the shown text as text.
      {R"(<table:table-cell office:value-type="float" office:value="1,5"><text:p>1,5</text:p></table:table-cell>)",
       TSheetValueKind::Text, TDateParts::None, 0, u"1,5"},
      {R"(<table:table-cell><text:p>Ελληνικά · 日本語 · עברית</text:p></table:table-cell>)", TSheetValueKind::Text,
       TDateParts::None, 0, u"Ελληνικά · 日本語 · עברית"},
  };
  // Each case gets its own package with a one-cell row and is read at row 1, column 1 without
  // formulas. SCOPED_TRACE names the cell of any failing expectation.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Cell);
    auto source = OpenRows(std::string("<table:table-row>") + c.Cell + "</table:table-row>");
    const TSheetCell cell = source->Cell(1, 1, false);
    EXPECT_EQ(cell.Kind, c.Kind);
    EXPECT_EQ(cell.DateParts, c.Parts);
    EXPECT_DOUBLE_EQ(cell.Number, c.Number);
    EXPECT_EQ(cell.Text, c.Text);
  }
}

// Notes and shapes drawn over the cell hold paragraphs of their own, which
// are not the cell's.
TEST_F(OdsSheetSourceTest, ParagraphsSpacesTabsAndSpansMakeOneText) {
  // Builds one cell with two paragraphs of text, then a note and two drawn shapes. Only the two
  // paragraphs should make up the cell's text.
  auto source = OpenRows(
      R"(<table:table-row><table:table-cell office:value-type="string">)"
      R"(<text:p>Main <text:span text:style-name="T1">Street</text:span><text:s text:c="3"/>1<text:tab/>a</text:p>)"
      R"(<text:p><text:a xlink:href="https://example.org">link</text:a><text:line-break/>end<text:s/></text:p>)"
      R"(<office:annotation><dc:creator>Me</dc:creator><text:p>a note</text:p></office:annotation>)"
      R"(<draw:g><draw:line svg:x1="0in" svg:y1="0in" svg:x2="1in" svg:y2="1in"><text:p>shape</text:p></draw:line></draw:g>)"
      R"(<draw:custom-shape><text:p>box</text:p></draw:custom-shape>)"
      R"(</table:table-cell></table:table-row>)");
  // Traced: Main, then the span Street, then three spaces from text:c="3", then 1, a tab and a.
  // The paragraph break gives \n. The link keeps only its text, the line break gives \n, and a
  // text:s with no count gives a single space.
  EXPECT_EQ(source->Cell(1, 1, false).Text, u"Main Street   1\ta\nlink\nend ");
  // The annotation becomes the only comment, and its dc:creator does not enter its text. The drawn
  // shapes' paragraphs appear neither as a comment nor in the cell.
  ASSERT_EQ(source->CommentCount(1), 1);
  EXPECT_EQ(source->Comment(1, 0).Text, u"a note");
  EXPECT_EQ(source->Comment(1, 0).Column, 1);
}

// With the third argument true, a cell with a formula shows it without the of: prefix but keeps
// its computed Number of 4. A cell without a formula shows its plain text even when formulas are
// asked for.
TEST_F(OdsSheetSourceTest, FormulaShownWhenAsked) {
  auto source = OpenRows(
      R"(<table:table-row><table:table-cell table:formula="of:=[.B1]*2" office:value-type="float" office:value="4">)"
      R"(<text:p>4</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="2"><text:p>2</text:p>)"
      R"(</table:table-cell></table:table-row>)");
  EXPECT_EQ(source->Cell(1, 1, false).Text, u"4");
  const TSheetCell formula = source->Cell(1, 1, true);
  EXPECT_EQ(formula.Text, u"=[.B1]*2");
  EXPECT_TRUE(formula.ShowsFormula);
  EXPECT_DOUBLE_EQ(formula.Number, 4);
  EXPECT_EQ(source->Cell(1, 2, true).Text, u"2");
}

// Repeats expand where they hold something and cost nothing where they do
// not: LibreOffice ends every sheet with a million repeated empty rows.
TEST_F(OdsSheetSourceTest, RepeatsExpandOnlyWhereTheyHoldSomething) {
  // Column trace for row 1: x repeated twice fills 1 and 2, three empty cells fill 3 to 5, and y
  // sits at 6. The 16378 empty cells then reach 16384. Rows 2 and 3 are empty, and rows 4 to 6
  // hold z in column 2. The final 1048570 empty rows reach row 1048576.
  auto source = OpenRows(
      R"(<table:table-row><table:table-cell table:number-columns-repeated="2"><text:p>x</text:p></table:table-cell>)"
      R"(<table:table-cell table:number-columns-repeated="3"/><table:table-cell><text:p>y</text:p></table:table-cell>)"
      R"(<table:table-cell table:number-columns-repeated="16378"/></table:table-row>)"
      R"(<table:table-row table:number-rows-repeated="2"><table:table-cell table:number-columns-repeated="16384"/></table:table-row>)"
      R"(<table:table-row table:number-rows-repeated="3"><table:table-cell/><table:table-cell><text:p>z</text:p></table:table-cell></table:table-row>)"
      R"(<table:table-row table:number-rows-repeated="1048570"><table:table-cell table:number-columns-repeated="16384"/></table:table-row>)");
  // Both edges count only cells that hold something. The trailing empty repeats, though they run
  // to the grid's limits, leave them at 6.
  EXPECT_EQ(source->LastRow(), 6);
  EXPECT_EQ(source->LastColumn(), 6);
  EXPECT_EQ(source->RowLastColumn(1), 6);
  // An empty row reports 0. Row 4, one of the repeated rows, ends at its z in column 2.
  EXPECT_EQ(source->RowLastColumn(2), 0);
  EXPECT_EQ(source->RowLastColumn(4), 2);
  // The empty braces for rows 2 and 3 give six empty strings each.
  const std::u16string expected[6][6] = {
      {u"x", u"x", u"", u"", u"", u"y"}, {}, {}, {u"", u"z"}, {u"", u"z"}, {u"", u"z"},
  };
  for (int row = 1; row <= 6; ++row)
    for (int col = 1; col <= 6; ++col)
      EXPECT_EQ(source->Cell(row, col, false).Text, expected[row - 1][col - 1]) << row << "," << col;
  // Past the last row with content, a cell reads as Empty rather than failing.
  EXPECT_EQ(source->Cell(7, 1, false).Kind, TSheetValueKind::Empty);
}

TEST_F(OdsSheetSourceTest, SpannedCellsAreMergesAndCoveredCellsHidden) {
  // The covered cell in row 1 takes column 2, so C1 lands in column 3. In row 2 the repeated
  // covered cells take columns 1 and 2. The spanned cell in the repeated rows 3 and 4 makes one
  // merge for each copy of the row.
  auto source = OpenRows(
      R"(<table:table-row><table:table-cell table:number-columns-spanned="2" table:number-rows-spanned="2">)"
      R"(<text:p>Name</text:p></table:table-cell><table:covered-table-cell><text:p>hidden</text:p></table:covered-table-cell>)"
      R"(<table:table-cell><text:p>C1</text:p></table:table-cell></table:table-row>)"
      R"(<table:table-row><table:covered-table-cell table:number-columns-repeated="2"/>)"
      R"(<table:table-cell><text:p>C2</text:p></table:table-cell></table:table-row>)"
      R"(<table:table-row table:number-rows-repeated="2"><table:table-cell table:number-columns-spanned="3"><text:p>wide</text:p></table:table-cell>)"
      R"(<table:covered-table-cell table:number-columns-repeated="2"/></table:table-row>)");
  // Three merges: the 2x2 block at A1 and one three-column merge in each of rows 3 and 4.
  EXPECT_EQ(source->MergedRangeCount(), 3);
  // MergedRangeAt takes row then column. The range reads first column, first row, last column,
  // last row, so {1, 1, 2, 2} is A1:B2.
  EXPECT_EQ(source->MergedRangeAt(2, 2), (TSheetCellRange{1, 1, 2, 2}));
  // A cell outside any merge gets a one-cell range of itself: row 1, column 3 gives {3, 1, 3, 1}.
  EXPECT_EQ(source->MergedRangeAt(1, 3), (TSheetCellRange{3, 1, 3, 1}));
  EXPECT_EQ(source->MergedRangeAt(4, 3), (TSheetCellRange{1, 4, 3, 4}));
  // The text hidden in the covered cell is dropped: the cell reads as Empty.
  EXPECT_EQ(source->Cell(1, 2, false).Kind, TSheetValueKind::Empty);
  EXPECT_EQ(source->Cell(1, 3, false).Text, u"C1");
  EXPECT_EQ(source->Cell(2, 3, false).Text, u"C2");
  EXPECT_EQ(source->Cell(4, 1, false).Text, u"wide");
}

TEST_F(OdsSheetSourceTest, SizesComeFromTheAutomaticStyles) {
  const std::string styles =
      R"(<style:style style:name="co1" style:family="table-column"><style:table-column-properties style:column-width="2.54cm"/></style:style>)"
      R"(<style:style style:name="ro1" style:family="table-row"><style:table-row-properties style:row-height="30pt"/></style:style>)";
  // co1 repeated twice sizes columns 1 and 2. Column 3 is collapsed, and column 4 names no style.
  // Only row 1 exists, so row 2 falls back to the defaults.
  auto source = OpenRows(
      R"(<table:table-column table:style-name="co1" table:number-columns-repeated="2"/>)"
      R"(<table:table-column table:visibility="collapse"/><table:table-column/>)"
      R"(<table:table-row table:style-name="ro1"><table:table-cell><text:p>a</text:p></table:table-cell></table:table-row>)",
      styles);
  // One inch: 96 pixels, 96 * 256 / 7 units of the sheet source.
  EXPECT_EQ(source->ColumnWidth(1), 3511);
  EXPECT_EQ(source->ColumnWidth(2), 3511);
  EXPECT_EQ(source->ColumnWidth(4), source->DefaultColumnWidth());
  EXPECT_TRUE(source->ColumnHidden(3));
  EXPECT_FALSE(source->ColumnHidden(2));
  // 30pt is 600, that is 30 × 20, in the same twentieths that give FontSize20.
  EXPECT_EQ(source->RowHeight(1), 600);
  EXPECT_EQ(source->RowHeight(2), source->DefaultRowHeight());
}

// Cell looks come from the automatic table-cell styles: what the grid
// shows of them, over the default look.
TEST_F(OdsSheetSourceTest, CellLooksComeFromTheAutomaticStyles) {
  // ce2 sets weight 700, which has to count as bold. ce3 sets a transparent fill and a size of
  // 120%, and ce4 gives a five-digit colour. The style ro1 is of the table-row family, and a cell
  // names it.
  const std::string styles =
      R"(<style:style style:name="ce1" style:family="table-cell"><style:text-properties fo:font-weight="bold" fo:font-size="14pt"/></style:style>)"
      R"(<style:style style:name="ce2" style:family="table-cell"><style:table-cell-properties fo:background-color="#ffff00"/>)"
      R"(<style:text-properties fo:font-style="italic" fo:font-weight="700"/></style:style>)"
      R"(<style:style style:name="ce3" style:family="table-cell"><style:table-cell-properties fo:background-color="transparent"/>)"
      R"(<style:text-properties fo:font-weight="normal" fo:font-size="120%"/></style:style>)"
      R"(<style:style style:name="ce4" style:family="table-cell"><style:table-cell-properties fo:background-color="#12345"/></style:style>)"
      R"(<style:style style:name="ro1" style:family="table-row"><style:text-properties fo:font-weight="bold"/></style:style>)";
  auto source = OpenRows(
      R"(<table:table-row>)"
      R"(<table:table-cell table:style-name="ce1"><text:p>Name</text:p></table:table-cell>)"
      R"(<table:table-cell table:style-name="ce2" table:number-columns-repeated="2"><text:p>x</text:p></table:table-cell>)"
      R"(<table:table-cell table:style-name="ce3"><text:p>plain</text:p></table:table-cell>)"
      R"(<table:table-cell table:style-name="ce4"><text:p>bad colour</text:p></table:table-cell>)"
      R"(<table:table-cell table:style-name="missing"><text:p>no such style</text:p></table:table-cell>)"
      R"(<table:table-cell table:style-name="ro1"><text:p>a row's style</text:p></table:table-cell>)"
      R"(</table:table-row>)",
      styles);
  // A default-constructed style is the default look, the source of the expected size wherever a
  // style sets none that is used.
  const TSheetCellStyle plain;
  const struct {
    int32_t Col;
    bool Bold, Italic;
    int32_t FontSize20;
    std::optional<TRgbColor> Fill;
  } cases[] = {
      {1, true, false, 280, std::nullopt},
      {2, true, true, plain.FontSize20, TRgbColor{255, 255, 0}},
      {3, true, true, plain.FontSize20, TRgbColor{255, 255, 0}},  // the repeat's copy
      {4, false, false, plain.FontSize20, std::nullopt},
      {5, false, false, plain.FontSize20, std::nullopt},
      {6, false, false, plain.FontSize20, std::nullopt},
      {7, false, false, plain.FontSize20, std::nullopt},
      {8, false, false, plain.FontSize20, std::nullopt},  // past the row
  };
  for (const auto& c : cases) {
    const TSheetCellStyle style = source->CellStyle(1, c.Col);
    EXPECT_EQ(style.Bold, c.Bold) << c.Col;
    EXPECT_EQ(style.Italic, c.Italic) << c.Col;
    EXPECT_EQ(style.FontSize20, c.FontSize20) << c.Col;
    EXPECT_EQ(style.FillColor, c.Fill) << c.Col;
  }
  // Row 2 does not exist, so its cell gets the default look.
  EXPECT_EQ(source->CellStyle(2, 1).Bold, false);
}

// Neighbouring cells mostly share a style: each still gets its own look,
// whichever its neighbour's, and a cell naming no style the default one.
TEST_F(OdsSheetSourceTest, NeighbouringCellsKeepTheirOwnLooks) {
  const std::string styles =
      R"(<style:style style:name="ce1" style:family="table-cell"><style:text-properties fo:font-weight="bold"/></style:style>)"
      R"(<style:style style:name="ce2" style:family="table-cell"><style:text-properties fo:font-style="italic"/></style:style>)";
  // Row 1 repeats ce1, then names no style, then ce2, then an unknown name twice. Row 2 swaps the
  // order, so a look left over from the cell before it would show up as a wrong result.
  auto source = OpenRows(
      R"(<table:table-row>)"
      R"(<table:table-cell table:style-name="ce1"><text:p>a</text:p></table:table-cell>)"
      R"(<table:table-cell table:style-name="ce1"><text:p>b</text:p></table:table-cell>)"
      R"(<table:table-cell><text:p>c</text:p></table:table-cell>)"
      R"(<table:table-cell table:style-name="ce2"><text:p>d</text:p></table:table-cell>)"
      R"(<table:table-cell table:style-name="missing"><text:p>e</text:p></table:table-cell>)"
      R"(<table:table-cell table:style-name="missing"><text:p>f</text:p></table:table-cell>)"
      R"(</table:table-row><table:table-row>)"
      R"(<table:table-cell table:style-name="ce2"><text:p>g</text:p></table:table-cell>)"
      R"(<table:table-cell table:style-name="ce1"><text:p>h</text:p></table:table-cell>)"
      R"(</table:table-row>)",
      styles);
  const struct {
    int32_t Row, Col;
    bool Bold, Italic;
  } cases[] = {
      {1, 1, true, false}, {1, 2, true, false}, {1, 3, false, false}, {1, 4, false, true},
      {1, 5, false, false}, {1, 6, false, false}, {2, 1, false, true}, {2, 2, true, false},
  };
  for (const auto& c : cases) {
    const TSheetCellStyle style = source->CellStyle(c.Row, c.Col);
    EXPECT_EQ(style.Bold, c.Bold) << c.Row << "," << c.Col;
    EXPECT_EQ(style.Italic, c.Italic) << c.Row << "," << c.Col;
  }
}

// Nested table:table-row-group elements are the rows' outline levels;
// header rows and repeated rows inside a group take its level.
TEST_F(OdsSheetSourceTest, RowGroupsAreOutlineLevels) {
  // Nine nested groups around one row make the deep part. The expected levels stop at 7 for it.
  const std::string cell = R"(<table:table-cell><text:p>a</text:p></table:table-cell>)";
  const std::string row = "<table:table-row>" + cell + "</table:table-row>";
  std::string deep;
  for (int i = 0; i < 9; ++i) deep += "<table:table-row-group>";
  deep += row;
  for (int i = 0; i < 9; ++i) deep += "</table:table-row-group>";
  auto source = OpenRows(row +                                                      // 1
                         "<table:table-row-group>" + row +                          // 2
                         "<table:table-row-group><table:table-header-rows>" + row +  // 3
                         "</table:table-header-rows>"
                         R"(<table:table-row table:number-rows-repeated="2">)" + cell +  // 4-5
                         "</table:table-row></table:table-row-group>" + row +        // 6
                         "</table:table-row-group>" + row +                          // 7
                         deep);                                                      // 8
  // Header rows in the inner group (row 3) and both repeated rows (4 and 5) take level 2. Row 7,
  // after both groups close, is back at 0. Row 9 does not exist and reads 0.
  const int32_t levels[] = {0, 1, 2, 2, 2, 1, 0, 7, 0};
  for (int32_t r = 1; r <= 9; ++r) EXPECT_EQ(source->RowOutlineLevel(r), levels[r - 1]) << r;
  EXPECT_EQ(source->LastRow(), 8);
  // Each sheet has its own levels.
  auto second = Open(OdsPackage(OdsContent(OdsTable("A", "<table:table-row-group>" + row + "</table:table-row-group>") +
                                           OdsTable("B", row))));
  second->SelectSheet(2);
  EXPECT_EQ(second->RowOutlineLevel(1), 0);
  second->SelectSheet(1);
  EXPECT_EQ(second->RowOutlineLevel(1), 1);
}

TEST_F(OdsSheetSourceTest, SheetsByNameAndTheOneShownFromSettings) {
  // settings.xml names the sheet shown through the ActiveTable item in ooo:view-settings.
  const std::string settings =
      std::string("<office:document-settings") + testing::kOdsNamespaces +
      R"(><office:settings><config:config-item-set config:name="ooo:view-settings">)"
      R"(<config:config-item config:name="ActiveTable" config:type="string">Zwei</config:config-item>)"
      R"(</config:config-item-set></office:settings></office:document-settings>)";
  // The third table has no name and no rows.
  const std::string content = OdsContent(
      OdsTable("Eins", R"(<table:table-row><table:table-cell><text:p>1</text:p></table:table-cell></table:table-row>)") +
      OdsTable("Zwei", R"(<table:table-row><table:table-cell/><table:table-cell><text:p>2</text:p></table:table-cell></table:table-row>)") +
      "<table:table/>");
  auto source = Open(OdsPackage(content, {{"settings.xml", settings}}));
  ASSERT_EQ(source->SheetCount(), 3);
  EXPECT_EQ(source->SheetName(1), u"Eins");
  EXPECT_EQ(source->SheetName(2), u"Zwei");
  // A sheet without a name is named Sheet followed by its position.
  EXPECT_EQ(source->SheetName(3), u"Sheet3");
  EXPECT_EQ(source->ActiveSheet(), 2);
  // Open already selected the active sheet, Zwei, so its B1 reads without a SelectSheet.
  EXPECT_EQ(source->Cell(1, 2, false).Text, u"2");
  source->SelectSheet(1);
  EXPECT_EQ(source->Cell(1, 1, false).Text, u"1");
  source->SelectSheet(3);
  EXPECT_EQ(source->LastRow(), 0);

  // Without settings, or with settings naming no sheet, the first is shown.
  EXPECT_EQ(Open(OdsPackage(content))->ActiveSheet(), 1);
  // Settings that fail to parse do not stop the file opening: the first sheet is shown.
  EXPECT_EQ(Open(OdsPackage(content, {{"settings.xml", "<not-xml"}}))->ActiveSheet(), 1);
}

TEST_F(OdsSheetSourceTest, PicturesAnchoredInTheirCellAndReadFromThePackage) {
  // The frame in B1 ends at Contacts.C3. The other three frames link out of the package, to a web
  // address, or to a picture the package lacks.
  const std::string rows =
      R"(<table:table-row><table:table-cell><text:p>Ada</text:p></table:table-cell><table:table-cell>)"
      R"(<draw:frame table:end-cell-address="Contacts.C3" table:end-x="0cm" svg:width="2cm" svg:height="2cm">)"
      R"(<draw:image xlink:href="Pictures/ada.png"><text:p>caption</text:p></draw:image></draw:frame>)"
      R"(</table:table-cell></table:table-row><table:table-row><table:table-cell/><table:table-cell>)"
      R"(<draw:frame><draw:image xlink:href="../outside.png"/></draw:frame></table:table-cell></table:table-row>)"
      R"(<table:table-row><table:table-cell/><table:table-cell><draw:frame>)"
      R"(<draw:image xlink:href="https://example.org/tracker.png"/></draw:frame>)"
      R"(<draw:frame><draw:image xlink:href="Pictures/missing.png"/></draw:frame></table:table-cell></table:table-row>)";
  auto source = Open(OdsPackage(OdsContent(OdsTable("Contacts", rows)), {{"Pictures/ada.png", kPng}}));
  // All four frames are counted, even the three whose bytes cannot be read. The failures come only
  // from Picture(index).
  ASSERT_EQ(source->PictureCount(), 4);
  const auto picture = source->Picture(0);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Kind, TSheetPictureKind::Png);
  EXPECT_EQ(std::string(picture->Bytes.begin(), picture->Bytes.end()), kPng);
  // The anchor starts at the frame's own cell, B1 (column 2, row 1). It ends at C3, taken from
  // table:end-cell-address.
  EXPECT_EQ(picture->Anchor.Col1, 2);
  EXPECT_EQ(picture->Anchor.Row1, 1);
  EXPECT_EQ(picture->Anchor.Col2, 3);
  EXPECT_EQ(picture->Anchor.Row2, 3);
  // Text inside a frame's image, like other drawn content, stays out of the cell.
  EXPECT_EQ(source->Cell(1, 2, false).Text, u"") << "a frame's caption is not the cell's text";

  // Index 1 is the ../ link and index 2 is the https link. Both must fail with the same message
  // instead of being read.
  for (int index : {1, 2}) {
    try {
      source->Picture(index);
      FAIL() << "a link out of the package was followed";
    } catch (const std::exception& error) {
      EXPECT_THAT(error.what(), HasSubstr("outside the file"));
    }
  }
  // Pictures/missing.png stays inside the package but is not stored there, so it fails with a
  // different message.
  try {
    source->Picture(3);
    FAIL();
  } catch (const std::exception& error) {
    EXPECT_THAT(error.what(), HasSubstr("missing"));
  }
}

TEST_F(OdsSheetSourceTest, ContentPastTheGridsLimitsIsDropped) {
  // The 1048575 empty rows put the next row at 1048576. In it, 16383 empty cells put the first of
  // five edge copies at column 16384. Only that copy is within the limits, and the past row after
  // it is dropped.
  auto source = OpenRows(
      R"(<table:table-row table:number-rows-repeated="1048575"><table:table-cell/></table:table-row>)"
      R"(<table:table-row><table:table-cell table:number-columns-repeated="16383"/>)"
      R"(<table:table-cell table:number-columns-repeated="5"><text:p>edge</text:p></table:table-cell></table:table-row>)"
      R"(<table:table-row><table:table-cell><text:p>past</text:p></table:table-cell></table:table-row>)");
  EXPECT_EQ(source->LastRow(), kMaxSheetRows);
  EXPECT_EQ(source->LastColumn(), kMaxSheetColumns);
  EXPECT_EQ(source->Cell(kMaxSheetRows, kMaxSheetColumns, false).Text, u"edge");
}

}  // namespace
}  // namespace tabulon
