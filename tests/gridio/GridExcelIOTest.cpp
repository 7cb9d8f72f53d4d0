// The grid import over a spreadsheet object described in the test: where
// cells land, how sizes, the grid's counts, merged cells, line breaks,
// typed values, formats and properties come over, how a sheet is chosen,
// and that every failure leaves the grid out of batch update and the
// spreadsheet object closed.
#include "gridio/GridExcelIO.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "XlsAdapter/XlsSheetSource.h"
#include "gridio/WindowImport.h"
#include "platform/TextEncoding.h"
#include "tests/gridio/FakeExcelFile.h"
#include "tests/support/EscherBuilder.h"
#include "tests/support/TestFiles.h"

namespace tabulon {
namespace {

using fake::FakePaletteColor;
using fake::TFakeAdapter;
using fake::TFakeBook;
using fake::TFakeLog;
using fake::TFakeSheet;
using testing::Bytes;
using ::testing::ElementsAre;

// Builds a format whose only set field is the number format string. FormatChainTest writes into
// Book.Formats[0..15] without pushing, and the other tests name their first pushed format XF 16,
// so a format pushed here becomes XF 16 and the next one XF 17.
TZylFormat NumberFormat(std::u16string format) {
  TZylFormat zyl;
  zyl.Format = std::move(format);
  return zyl;
}

// The message the call fails with, or "" when it succeeds.
std::string Failure(const std::function<void()>& call) { return test::MessageOf(call); }

// Fixture that wires one import to a fake adapter, which records every call in Log and serves the
// sheets in Book. Members are built in declaration order, so Book and Log exist before Adapter
// takes them by reference, and Grid exists before IO is pointed at it. Sheet cells are set row
// first (Sheet().Set(row, col, ...), Cells[{row, col}]), while grid cells are read column first.
class GridImport : public ::testing::Test {
 protected:
  // The grid is attached in the constructor body because both members are already built by then.
  // Every TEST_F therefore starts with IO bound to this fixture's Grid.
  GridImport() {
    IO.SetCellGrid(&Grid);
  }

  // Sheets are numbered from 1, as the import numbers them. at() throws for a number past the
  // book's sheets, so a wrong number fails the test instead of silently creating a sheet.
  TFakeSheet& Sheet(size_t number = 1) { return Book.Sheets.at(number - 1); }
  // Grid cells are addressed column first, row second, which is the reverse of Sheet().Set. The
  // copy keeps the text even if the grid changes later in the test.
  std::u16string Text(int32_t col, int32_t row) const { return std::u16string(Grid.Cells(col, row)); }
  // Every spreadsheet object made was closed and disconnected at the end.
  void ExpectClosedLast() const {
    // The assertion ends the check when fewer than two calls were logged, so the indexing below
    // never runs past the start of the vector.
    ASSERT_GE(Log.Calls.size(), 2u);
    // CloseFile right before Disconnect, with both as the final calls, shows that no spreadsheet
    // work followed the cleanup.
    EXPECT_EQ(Log.Calls[Log.Calls.size() - 2], "CloseFile");
    EXPECT_EQ(Log.Calls.back(), "Disconnect");
  }

  TFakeBook Book;
  TFakeLog Log;
  // Adapter holds references to Book and Log, which is why those two are declared above it.
  TFakeAdapter Adapter{Book, Log};
  TCellGrid Grid{UsEnglishLocaleSettings()};
  // IO reaches files only through this opener, whose adapter is the fake. The US English locale
  // fixes the separators and the date order in every expected text below.
  TGridExcelIO IO{XlsSheetOpener(UsEnglishLocaleSettings(), &Adapter)};
};

// --- Properties -----------------------------------------------------------------

TEST(GridExcelIO, StartsWithTheDefaults) {
  // No import runs here. Only the property values right after construction are read.
  const TGridExcelIO io(XlsSheetOpener(UsEnglishLocaleSettings()));
  EXPECT_EQ(io.CellGrid(), nullptr);
  EXPECT_TRUE(io.AutoResizeGrid());
  EXPECT_FALSE(io.UseUnicode());
  EXPECT_EQ(io.GridStartRow(), 1);
  EXPECT_EQ(io.GridStartCol(), 1);
  EXPECT_EQ(io.XlsStartRow(), 1);
  EXPECT_EQ(io.XlsStartCol(), 1);
  EXPECT_TRUE(io.ZoomSaved());
  EXPECT_EQ(io.Zoom(), 100);
  EXPECT_EQ(io.SheetNamesCount(), 0);
  const TGridIOOptions& o = io.Options();
  // These six options are on by default, so a default import carries formats, sizes, images, print
  // options and formulas, and it clears the grid first.
  EXPECT_TRUE(o.ImportCellFormats && o.ImportCellSizes && o.ImportClearCells && o.ImportImages &&
              o.ImportPrintOptions && o.ImportFormulas);
  // The three options checked here are off by default, so cell styles, read-only cells and the
  // workbook's active tab are ignored unless a test turns them on.
  EXPECT_FALSE(o.ImportCellProperties || o.ImportLockedCellsAsReadonly || o.ImportActiveSheet);
}

// One clamping row. Set and Get are member-function pointers wrapped in std::function, In is
// passed to the setter, and Out is what the getter must then return.
struct ClampCase {
  std::function<void(TGridExcelIO&, int32_t)> Set;
  std::function<int32_t(const TGridExcelIO&)> Get;
  int32_t In;
  int32_t Out;
};

class PropertyClampTest : public ::testing::TestWithParam<ClampCase> {};

// Each instance builds a fresh component, so no setting from an earlier row leaks into the next.
TEST_P(PropertyClampTest, StoresTheClampedValue) {
  TGridExcelIO io(XlsSheetOpener(UsEnglishLocaleSettings()));
  GetParam().Set(io, GetParam().In);
  EXPECT_EQ(GetParam().Get(io), GetParam().Out);
}

// Each helper pairs a setter with its getter so that a row reads as the property, the input and
// the stored value.
ClampCase Zoom(int32_t in, int32_t out) {
  return {&TGridExcelIO::SetZoom, &TGridExcelIO::Zoom, in, out};
}
ClampCase XlsStartRow(int32_t in, int32_t out) {
  return {&TGridExcelIO::SetXlsStartRow, &TGridExcelIO::XlsStartRow, in, out};
}
ClampCase XlsStartCol(int32_t in, int32_t out) {
  return {&TGridExcelIO::SetXlsStartCol, &TGridExcelIO::XlsStartCol, in, out};
}
ClampCase GridStartRow(int32_t in, int32_t out) {
  return {&TGridExcelIO::SetGridStartRow, &TGridExcelIO::GridStartRow, in, out};
}
ClampCase GridStartCol(int32_t in, int32_t out) {
  return {&TGridExcelIO::SetGridStartCol, &TGridExcelIO::GridStartCol, in, out};
}

// Zoom is held to 10..400, and -7 goes to 10. XLS starts never fall below 1. Grid starts keep 0,
// but a negative value becomes 1, not 0: GridStartRow(-1) gives 1 while GridStartRow(0) gives 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, PropertyClampTest,
    ::testing::Values(Zoom(5, 10), Zoom(1000, 400), Zoom(10, 10), Zoom(400, 400), Zoom(250, 250),
                      Zoom(-7, 10), XlsStartRow(0, 1), XlsStartRow(-3, 1), XlsStartRow(7, 7),
                      XlsStartCol(0, 1), XlsStartCol(2, 2), GridStartRow(0, 0),
                      GridStartRow(-1, 1), GridStartRow(5, 5), GridStartCol(0, 0),
                      GridStartCol(-9, 1)));

// The grid's lifetime ends inside the inner block. The component must drop its pointer then, so a
// later import fails with the no-grid message instead of reaching freed memory.
TEST(GridExcelIO, ForgetsItsGridWhenItIsDestroyed) {
  TGridExcelIO io(XlsSheetOpener(UsEnglishLocaleSettings()));
  {
    TCellGrid grid(UsEnglishLocaleSettings());
    io.SetCellGrid(&grid);
  }
  EXPECT_EQ(io.CellGrid(), nullptr);
  EXPECT_EQ(Failure([&] { io.XLSImport("book.xls"); }),
            "There is no CellGrid assigned to this component");
}

TEST(GridExcelIO, DestroyedFirstLeavesItsGridIntact) {
  TCellGrid grid(UsEnglishLocaleSettings());
  {
    TGridExcelIO io(XlsSheetOpener(UsEnglishLocaleSettings()));
    io.SetCellGrid(&grid);
  }
  // Their destruction must not reach the destroyed component (the address
  // sanitizer would report it); a new one links to them afresh.
  TGridExcelIO other(XlsSheetOpener(UsEnglishLocaleSettings()));
  // After the old component is gone, a new one attaches to the same grid and reports it.
  other.SetCellGrid(&grid);
  EXPECT_EQ(other.CellGrid(), &grid);
}

// --- Placement and the grid's counts --------------------------------------------------

struct PlacementCase {
  // The two start pairs as passed to the setters; the grid starts may be 0, the XLS starts count
  // from 1.
  int32_t GridStartRow, GridStartCol, XlsStartRow, XlsStartCol;
  // Where sheet cells A1 and C3 land (col, row); -1: not imported.
  int32_t A1Col, A1Row, C3Col, C3Row;
  // The grid's counts after the import: the last index used plus one.
  int32_t RowCount, ColCount;
};

class PlacementTest : public GridImport, public ::testing::WithParamInterface<PlacementCase> {};

// Sheet A1 and C3 hold texts. The four starts are set before the import so that both the landing
// cells and the grown counts can be checked.
TEST_P(PlacementTest, PutsSheetCellsWhereTheStartsSay) {
  const PlacementCase& p = GetParam();
  Sheet().Set(1, 1, u"A1");
  Sheet().Set(3, 3, u"C3");
  IO.SetGridStartRow(p.GridStartRow);
  IO.SetGridStartCol(p.GridStartCol);
  IO.SetXlsStartRow(p.XlsStartRow);
  IO.SetXlsStartCol(p.XlsStartCol);
  IO.XLSImport("book.xls");
  EXPECT_EQ(Grid.RowCount(), p.RowCount);
  EXPECT_EQ(Grid.ColCount(), p.ColCount);
  if (p.A1Col >= 0) {
    EXPECT_EQ(Text(p.A1Col, p.A1Row), u"A1");
  }
  EXPECT_EQ(Text(p.C3Col, p.C3Row), u"C3");
  // Counting every non-empty cell in the grid proves nothing else was written. That gives two
  // texts when A1 lies inside the imported range, and one when it is skipped.
  int texts = 0;
  for (int32_t row = 0; row < Grid.RowCount(); ++row)
    for (int32_t col = 0; col < Grid.ColCount(); ++col) texts += !Grid.Cells(col, row).empty();
  EXPECT_EQ(texts, p.A1Col >= 0 ? 2 : 1);
}

// In the third row the grid starts at row 5, column 2, so A1 lands at column 2, row 5, and C3
// lands two further on, at column 4, row 7; the counts are 8 rows and 5 columns. In the last row
// reading starts at sheet row 2, column 3, so C3 becomes the first cell, at grid column 1, row 2,
// with 3 rows and 2 columns.
INSTANTIATE_TEST_SUITE_P(Rows, PlacementTest,
                         ::testing::Values(
                             // The defaults: A1 at grid column 1, row 1.
                             PlacementCase{1, 1, 1, 1, 1, 1, 3, 3, 4, 4},
                             // Grid row 0 and column 0 used as well.
                             PlacementCase{0, 0, 1, 1, 0, 0, 2, 2, 3, 3},
                             PlacementCase{5, 2, 1, 1, 2, 5, 4, 7, 8, 5},
                             // Only sheet rows and columns from row 2, column 3 on.
                             PlacementCase{1, 1, 2, 3, -1, -1, 1, 2, 3, 2}));

// With the default starts, grid row 0 and column 0 stay empty, and sheet row 1 fills grid row 1.
// The import also sets the grid's default vertical alignment to bottom.
TEST_F(GridImport, FillsTheWindowsGridWithTheHeaderRowInGridRow1) {
  Sheet().Set(1, 1, u"Name");
  Sheet().Set(1, 2, u"Phone");
  IO.XLSImport("book.xls");
  EXPECT_EQ(Text(1, 1), u"Name");
  EXPECT_EQ(Text(2, 1), u"Phone");
  EXPECT_EQ(Text(0, 0), u"");
  EXPECT_EQ(Text(0, 1), u"");
  EXPECT_EQ(Grid.DefaultVerticalAlignment(), vaBottom);
}

// Ten rows by three columns start at grid row 1 and column 1, which gives counts of 11 and 4. A
// number without a format renders as "10", not "10.0".
TEST_F(GridImport, SizesTheGridToTheUsedArea) {
  for (int32_t row = 1; row <= 10; ++row)
    for (int32_t col = 1; col <= 3; ++col) Sheet().Set(row, col, 1.0 * row);
  IO.XLSImport("book.xls");
  EXPECT_EQ(Grid.RowCount(), 11);
  EXPECT_EQ(Grid.ColCount(), 4);
  EXPECT_EQ(Text(3, 10), u"10");
}

// An empty sheet shrinks the grid to 1 by 1. Cell (0,0) keeps its text because ImportClearCells is
// off, and MaxCellColumnRead staying 0 shows that no sheet cell was read.
TEST_F(GridImport, AnEmptySheetLeavesOneRowAndOneColumnAndWritesNothing) {
  Grid.SetCells(0, 0, u"kept");
  IO.Options().ImportClearCells = false;
  IO.XLSImport("book.xls");
  EXPECT_EQ(Grid.RowCount(), 1);
  EXPECT_EQ(Grid.ColCount(), 1);
  EXPECT_EQ(Text(0, 0), u"kept");
  EXPECT_EQ(Log.MaxCellColumnRead, 0);
}

// One auto-resize row: the grid's fixed parts before the import, whether auto-resize is on, and
// the counts expected after it.
struct ResizeCase {
  const char* Name;
  int32_t FixedRows, FixedCols, FixedFooters, FixedRightCols;
  bool FloatingFooter;
  bool AutoResize;
  int32_t RowCount, ColCount;
};

class AutoResizeTest : public GridImport, public ::testing::WithParamInterface<ResizeCase> {};

// The sheet's used area is 4 rows by 3 columns, and the grid starts at 20 by 20. That way both
// growing to fit and keeping the old count can be seen.
TEST_P(AutoResizeTest, LeavesRoomForFootersAndRightColumns) {
  const ResizeCase& p = GetParam();
  Sheet().Set(4, 3, u"x");  // 4 rows, 3 columns
  Grid.SetRowCount(20);
  Grid.SetColCount(20);
  Grid.SetFixedRows(p.FixedRows);
  Grid.SetFixedCols(p.FixedCols);
  Grid.SetFixedFooters(p.FixedFooters);
  Grid.SetFixedRightCols(p.FixedRightCols);
  Grid.SetFloatingFooterVisible(p.FloatingFooter);
  IO.SetAutoResizeGrid(p.AutoResize);
  IO.XLSImport("book.xls");
  EXPECT_EQ(Grid.RowCount(), p.RowCount);
  EXPECT_EQ(Grid.ColCount(), p.ColCount);
  EXPECT_EQ(Text(3, 4), u"x");
}

// Plain gives 1+4 = 5 rows and 1+3 = 4 columns. Two footers add 2 rows (7). A visible floating
// footer counts as one row whatever FixedFooters is (6). Two right columns give 6 columns. Six
// fixed rows are more than the 5 needed, so the row count stays 20; five fixed columns against 4
// keep 20 columns.
INSTANTIATE_TEST_SUITE_P(
    Rows, AutoResizeTest,
    ::testing::Values(ResizeCase{"Plain", 0, 0, 0, 0, false, true, 5, 4},
                      ResizeCase{"Footers", 0, 0, 2, 0, false, true, 7, 4},
                      ResizeCase{"FloatingFooterCountsOne", 0, 0, 3, 0, true, true, 6, 4},
                      ResizeCase{"RightColumns", 0, 0, 0, 2, false, true, 5, 6},
                      // More fixed rows (columns) than the sheet needs: the
                      // count stays.
                      ResizeCase{"ManyFixedRows", 6, 0, 0, 0, false, true, 20, 4},
                      ResizeCase{"ManyFixedCols", 0, 5, 0, 0, false, true, 5, 20},
                      ResizeCase{"Off", 0, 0, 0, 0, false, false, 20, 20}),
    [](const ::testing::TestParamInfo<ResizeCase>& row) { return row.param.Name; });

// The grid has 3 rows (0..2) and the 8 columns it starts with. Sheet row 3 would land on grid row
// 3, past the last, and sheet column 9 lies past column 7, so neither "out" is written.
// MaxCellColumnRead shows that reading stopped at column 7.
TEST_F(GridImport, WithoutAutoResizeImportsOnlyWhatTheGridHolds) {
  Sheet().Set(1, 1, u"in");
  Sheet().Set(2, 9, u"out");
  Sheet().Set(3, 1, u"out");
  Grid.SetRowCount(3);
  IO.SetAutoResizeGrid(false);
  IO.XLSImport("book.xls");
  EXPECT_EQ(Grid.RowCount(), 3);
  EXPECT_EQ(Grid.ColCount(), 8);
  EXPECT_EQ(Text(1, 1), u"in");
  EXPECT_EQ(Log.MaxCellColumnRead, 7);
}

TEST_F(GridImport, LeavesOutColumnsBeyondTheSheetsLast) {
  // A spreadsheet object that reports columns past 256: the grid stops at
  // 257 columns and no column past 256 is read.
  Sheet().Set(1, 256, u"last");
  Sheet().MaxCol = 300;
  IO.XLSImport("book.xls");
  EXPECT_EQ(Grid.ColCount(), 257);
  EXPECT_EQ(Text(256, 1), u"last");
  EXPECT_EQ(Log.MaxCellColumnRead, 256);
}

// The row limit mirrors the column limit: sheet row 65536 is the last imported, which gives 65537
// grid rows even though the sheet reports 70000.
TEST_F(GridImport, LeavesOutRowsBeyondTheSheetsLast) {
  Sheet().Set(65536, 1, u"last");
  Sheet().MaxRow = 70000;
  IO.Options().ImportCellSizes = false;
  IO.XLSImport("book.xls");
  EXPECT_EQ(Grid.RowCount(), 65537);
  EXPECT_EQ(Text(1, 65536), u"last");
}

// The first import, with ImportClearCells off, keeps the text in (0,0), outside the sheet's area,
// but overwrites (1,1). The second, with it on, empties (0,0) before writing.
TEST_F(GridImport, ClearsTheGridFirstOnlyWithImportClearCells) {
  Sheet().Set(1, 1, u"new");
  Grid.SetRowCount(5);
  Grid.SetCells(0, 0, u"old corner");
  Grid.SetCells(1, 1, u"old A1");
  IO.Options().ImportClearCells = false;
  IO.XLSImport("book.xls");
  EXPECT_EQ(Text(0, 0), u"old corner");
  EXPECT_EQ(Text(1, 1), u"new");
  IO.Options().ImportClearCells = true;
  Grid.SetCells(0, 0, u"old corner");
  IO.XLSImport("book.xls");
  EXPECT_EQ(Text(0, 0), u"");
}

// Even without clearing, a sheet cell inside the used area that holds nothing empties its grid
// cell. Here A1 is empty in a sheet whose used area reaches B2.
TEST_F(GridImport, AnEmptySheetCellEmptiesItsGridCell) {
  Sheet().Set(2, 2, u"x");
  Grid.SetRowCount(3);
  Grid.SetCells(1, 1, u"old");
  IO.Options().ImportClearCells = false;
  IO.XLSImport("book.xls");
  EXPECT_EQ(Text(1, 1), u"");
}

// --- Sizes --------------------------------------------------------------------------

struct SizeCase {
  const char* Name;
  // Row 1's height in twips and column 1's width in the sheet's width units; the sheet defaults
  // are given the same values.
  int32_t Twips, Width;  // of row 1 and column 1
  bool ZoomSaved;
  int32_t SheetZoom, Zoom;
  TGridPoint Offset;
  // The expected row height and column width in pixels; the grid's defaults must come out equal to
  // them.
  int32_t Height, ColWidth;  // pixels
};

class SizeRuleTest : public GridImport, public ::testing::WithParamInterface<SizeCase> {};

// Height is twips / 15 times zoom / 100, and width is width / (256 / 7) times the same factor,
// each rounded half to even. The offset's Y is then added to the height and its X to the width.
// The zoom comes from the sheet when ZoomSaved is on, and from the Zoom property otherwise.
TEST_P(SizeRuleTest, ScalesRoundsHalvesToEvenAndAddsTheOffset) {
  const SizeCase& p = GetParam();
  Sheet().Set(1, 1, u"x");
  Sheet().RowHeights[1] = p.Twips;
  Sheet().ColWidths[1] = p.Width;
  Sheet().DefRowHeight = p.Twips;
  Sheet().DefColWidth = p.Width;
  Sheet().Zoom = p.SheetZoom;
  IO.SetZoomSaved(p.ZoomSaved);
  IO.SetZoom(p.Zoom);
  Grid.SetXYOffset(p.Offset);
  IO.XLSImport("book.xls");
  EXPECT_EQ(Grid.RowHeights(1), p.Height);
  EXPECT_EQ(Grid.ColWidths(1), p.ColWidth);
  EXPECT_EQ(Grid.DefaultRowHeight(), p.Height);
  EXPECT_EQ(Grid.DefaultColWidth(), p.ColWidth);
}

// In the Offset row the cell is 17 + 3 = 20 high and 64 + 2 = 66 wide. In SheetZoom, 300 twips are
// 20 pixels and 2560 are 70, and times 1.5 that gives 30 and 105. ZoomProperty ignores the sheet's
// 150 and uses 200, giving 40 and 140. SheetZoomZero is raised to 10: 20 x 0.1 = 2 and 70 x 0.1 =
// 7. A huge zoom is held to 400, giving 80 and 280.
INSTANTIATE_TEST_SUITE_P(
    Rows, SizeRuleTest,
    ::testing::Values(
        // 255 twips / 15 = 17; 2340 / (256 / 7) = 63.98.
        SizeCase{"Defaults", 255, 2340, true, 100, 100, {0, 0}, 17, 64},
        // 128 and 384 widths are 3.5 and 10.5 pixels: halves go to even.
        SizeCase{"HalfUp", 300, 128, true, 100, 100, {0, 0}, 20, 4},
        SizeCase{"HalfDown", 300, 384, true, 100, 100, {0, 0}, 20, 10},
        // 15 twips at 50% is 0.5, 45 twips 1.5.
        SizeCase{"HalfToZero", 15, 2340, false, 100, 50, {0, 0}, 0, 32},
        SizeCase{"HalfToTwo", 45, 2340, false, 100, 50, {0, 0}, 2, 32},
        SizeCase{"Offset", 255, 2340, true, 100, 100, {2, 3}, 20, 66},
        SizeCase{"SheetZoom", 300, 2560, true, 150, 100, {0, 0}, 30, 105},
        SizeCase{"ZoomProperty", 300, 2560, false, 150, 200, {0, 0}, 40, 140},
        // A damaged zoom record is held to 10..400.
        SizeCase{"SheetZoomZero", 300, 2560, true, 0, 100, {0, 0}, 2, 7},
        SizeCase{"SheetZoomHuge", 300, 2560, true, 5000000, 100, {0, 0}, 80, 280}),
    [](const ::testing::TestParamInfo<SizeCase>& row) { return row.param.Name; });

// Without ImportCellSizes, row 1 keeps 24 pixels and column 1 keeps 30, the sizes a fresh grid
// has, even though the sheet gives row 1 600 twips.
TEST_F(GridImport, WithoutImportCellSizesKeepsTheGridsSizes) {
  Sheet().Set(1, 1, u"x");
  Sheet().RowHeights[1] = 600;
  IO.Options().ImportCellSizes = false;
  IO.XLSImport("book.xls");
  EXPECT_EQ(Grid.RowHeights(1), 24);
  EXPECT_EQ(Grid.ColWidths(1), 30);
  EXPECT_EQ(Grid.DefaultColWidth(), 30);
}

// --- Cells ------------------------------------------------------------------------

TEST_F(GridImport, MergedB2C3OverTextsKeepsTheCoveredCellsTexts) {
  // The merge covers rows 2..3 and columns 2..3. Only its top-left cell receives a text. The three
  // covered grid cells keep "previous", even though the sheet holds texts for two of them, and the
  // whole merge is recorded as a single grid block.
  Sheet().Set(2, 2, u"top-left");
  Sheet().Set(2, 3, u"covered");
  Sheet().Set(3, 3, u"covered too");
  Sheet().Merged.push_back({2, 2, 3, 3});
  Grid.SetRowCount(4);
  Grid.SetColCount(4);
  for (int32_t row = 2; row <= 3; ++row)
    for (int32_t col = 2; col <= 3; ++col) Grid.SetCells(col, row, u"previous");
  IO.Options().ImportClearCells = false;
  IO.XLSImport("book.xls");
  EXPECT_EQ(Text(2, 2), u"top-left");
  EXPECT_EQ(Text(3, 2), u"previous");
  EXPECT_EQ(Text(2, 3), u"previous");
  EXPECT_EQ(Text(3, 3), u"previous");
  EXPECT_THAT(Grid.MergedBlocks(), ElementsAre(TCellBlock{2, 2, 2, 2}));
}

struct BreakCase {
  std::u16string In;
  bool UseUnicode;
  std::u16string Out;
};

class LineBreakTest : public GridImport, public ::testing::WithParamInterface<BreakCase> {};

// One line-break row: the sheet text, the UseUnicode setting, and the text expected in grid cell
// (1,1).
TEST_P(LineBreakTest, WritesLineBreaksAsTheOptionSays) {
  Sheet().Set(1, 1, GetParam().In);
  IO.SetUseUnicode(GetParam().UseUnicode);
  IO.XLSImport("book.xls");
  EXPECT_EQ(Text(1, 1), GetParam().Out);
}

// Without UseUnicode, every \n, lone \r and \r\n becomes \r\n, so "\n\r\r\n" reads as \n, \r and
// \r\n and yields three pairs. With UseUnicode only a \n gains a \r before it, so a lone \r stays
// as it is and \r\n turns into \r\r\n. Other characters, including those outside the BMP, pass
// through unchanged.
INSTANTIATE_TEST_SUITE_P(Rows, LineBreakTest,
                         ::testing::Values(BreakCase{u"one\ntwo", false, u"one\r\ntwo"},
                                           BreakCase{u"one\rtwo", false, u"one\r\ntwo"},
                                           BreakCase{u"one\r\ntwo", false, u"one\r\ntwo"},
                                           BreakCase{u"\n\r\r\n", false, u"\r\n\r\n\r\n"},
                                           BreakCase{u"one\ntwo", true, u"one\r\ntwo"},
                                           BreakCase{u"one\r\ntwo", true, u"one\r\r\ntwo"},
                                           BreakCase{u"one\rtwo", true, u"one\rtwo"},
                                           BreakCase{u"no break \u00e9\U0001F600", false,
                                                     u"no break \u00e9\U0001F600"}));

struct ShownCase {
  const char* Name;
  TCellVariant Value;
  std::u16string Format;
  bool Formula;
  std::u16string Shown;
};

class ShownTextTest : public GridImport, public ::testing::WithParamInterface<ShownCase> {};

// The row's format is pushed as XF 16 and the cell is tied to it. With Formula set, the cell's
// value stands as the formula's stored result.
TEST_P(ShownTextTest, ShowsWhatTheSpreadsheetShows) {
  Book.Formats.push_back(NumberFormat(GetParam().Format));
  Sheet().Cells[{1, 1}] = TXlsCellValue{GetParam().Value, 16, GetParam().Formula};
  IO.XLSImport("book.xls");
  EXPECT_EQ(Text(1, 1), GetParam().Shown);
}

// Zip pads 2134 with the format 00000 to "02134". Currency uses the format's negative section,
// with parentheses and no minus sign. Booleans and error values show as the spreadsheet writes
// them.
INSTANTIATE_TEST_SUITE_P(
    Rows, ShownTextTest,
    ::testing::Values(ShownCase{"Percent", 0.4567, u"0.00%", false, u"45.67%"},
                      ShownCase{"Date", 45000.0, u"mm/dd/yyyy", false, u"03/15/2023"},
                      ShownCase{"Currency", -1234.5, u"\"$\"#,##0.00;(\"$\"#,##0.00)", false,
                                u"($1,234.50)"},
                      ShownCase{"FormulaResult", 42.0, u"0", true, u"42"},
                      ShownCase{"Boolean", true, u"", false, u"TRUE"},
                      ShownCase{"Error", u"#DIV/0!", u"", false, u"#DIV/0!"},
                      ShownCase{"Zip", 2134.0, u"00000", false, u"02134"}),
    [](const ::testing::TestParamInfo<ShownCase>& row) { return row.param.Name; });

// A second component with German separators shares the fixture's adapter and grid. In the 1904
// date system serial 0 renders as 1904-01-01, and 1234.5 with #,##0.00 takes "." for thousands and
// "," for decimals.
TEST_F(GridImport, RendersDatesInThe1904SystemAndWithTheGivenLocale) {
  TLocaleSettings german = UsEnglishLocaleSettings();
  german.DecimalSeparator = u",";
  german.ThousandsSeparator = u".";
  TGridExcelIO io(XlsSheetOpener(german, &Adapter));
  io.SetCellGrid(&Grid);
  Book.Dates1904 = true;
  Book.Formats.push_back(NumberFormat(u"yyyy-mm-dd"));
  Book.Formats.push_back(NumberFormat(u"#,##0.00"));
  Sheet().Set(1, 1, 0.0, 16);
  Sheet().Set(1, 2, 1234.5, 17);
  io.XLSImport("book.xls");
  EXPECT_EQ(Text(1, 1), u"1904-01-01");
  EXPECT_EQ(Text(2, 1), u"1.234,50");
}

struct TypedCellCase {
  const char* Name;
  TCellVariant Value;
  std::u16string Format;
  bool Dates1904;
  TCellValueKind Kind;
  double Number;
  std::u16string Text;
};

class TypedImportTest : public GridImport, public ::testing::WithParamInterface<TypedCellCase> {};

// With ImportCellFormats off, numbers go into the grid as typed values, and the text is the grid's
// own rendering, not the format's.
TEST_P(TypedImportTest, WritesNumbersAsTypedValues) {
  const TypedCellCase& p = GetParam();
  Book.Dates1904 = p.Dates1904;
  Book.Formats.push_back(NumberFormat(p.Format));
  Sheet().Set(1, 1, p.Value, 16);
  IO.Options().ImportCellFormats = false;
  IO.XLSImport("book.xls");
  EXPECT_EQ(Grid.CellValueKind(1, 1), p.Kind);
  EXPECT_EQ(Grid.CellNumber(1, 1), p.Number);
  EXPECT_EQ(Text(1, 1), p.Text);
}

// In Date1904, serial 0 in the 1904 system is stored as 1462, the same day counted in the other
// system. A format holding both date and time falls back to text, with the rendered string and
// number 0. Booleans also become text.
INSTANTIATE_TEST_SUITE_P(
    Rows, TypedImportTest,
    ::testing::Values(
        TypedCellCase{"General", 1234.5, u"", false, vkFloat, 1234.5, u"1234.5"},
        // The typed text is the grid's own, not the format's.
        TypedCellCase{"Percent", 0.5, u"0.00%", false, vkFloat, 0.5, u"0.5"},
        TypedCellCase{"Date", 45000.0, u"dd/mm/yyyy", false, vkDate, 45000.0, u"3/15/2023"},
        TypedCellCase{"Date1904", 0.0, u"dd/mm/yyyy", true, vkDate, 1462.0, u"1/1/1904"},
        TypedCellCase{"Time", 0.75, u"hh:mm", false, vkTime, 0.75, u"6:00:00 PM"},
        // Date and time: the rendered text.
        TypedCellCase{"DateTime", 45000.5, u"yyyy-mm-dd hh:mm", false, vkText, 0, u"2023-03-15 12:00"},
        // Texts keep their line breaks as they are.
        TypedCellCase{"Text", u"a\nb", u"", false, vkText, 0, u"a\nb"},
        TypedCellCase{"Boolean", false, u"", false, vkText, 0, u"FALSE"}),
    [](const ::testing::TestParamInfo<TypedCellCase>& row) { return row.param.Name; });

struct KeptValueCase {
  const char* Name;
  TCellVariant Value;
  std::u16string Format;
  bool Dates1904;
  TSheetValueKind Kind;
  double Number;
};

class KeptValueTest : public GridImport, public ::testing::WithParamInterface<KeptValueCase> {};

// Beside its text, each cell keeps the value the sheet holds: dates as
// days from 1899 in either date system, whatever the text shows.
TEST_P(KeptValueTest, KeepsTheValueBesideTheText) {
  // B1 holds text, so its kind is Text. Column 3 lies outside what the sheet fills and reports
  // Empty.
  const KeptValueCase& p = GetParam();
  Book.Dates1904 = p.Dates1904;
  Book.Formats.push_back(NumberFormat(p.Format));
  Sheet().Set(1, 1, p.Value, 16);
  Sheet().Set(1, 2, u"next");
  IO.XLSImport("book.xls");
  EXPECT_EQ(Grid.CellKind(1, 1), p.Kind);
  EXPECT_EQ(Grid.CellValue(1, 1), p.Number);
  EXPECT_EQ(Grid.CellKind(2, 1), TSheetValueKind::Text);
  EXPECT_EQ(Grid.CellKind(3, 1), TSheetValueKind::Empty);
}

// The Number row keeps 1234.5 whatever the percent format shows. A time is kept with the Date
// kind. Booleans keep 1 and 0, and text and empty cells keep number 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, KeptValueTest,
    ::testing::Values(
        KeptValueCase{"Number", 1234.5, u"0.00%", false, TSheetValueKind::Number, 1234.5},
        // A phone number whose display lost its leading zero keeps it
        // nowhere, but its number is there.
        KeptValueCase{"ZipAsNumber", 2134.0, u"0", false, TSheetValueKind::Number, 2134.0},
        KeptValueCase{"Date", 45000.0, u"dd/mm/yyyy", false, TSheetValueKind::Date, 45000.0},
        KeptValueCase{"Date1904", 0.0, u"dd/mm/yyyy", true, TSheetValueKind::Date, 1462.0},
        KeptValueCase{"Time", 0.75, u"hh:mm", false, TSheetValueKind::Date, 0.75},
        KeptValueCase{"True", true, u"", false, TSheetValueKind::Boolean, 1},
        KeptValueCase{"False", false, u"", false, TSheetValueKind::Boolean, 0},
        KeptValueCase{"Text", u"Ann", u"", false, TSheetValueKind::Text, 0},
        KeptValueCase{"Empty", TCellVariant{}, u"", false, TSheetValueKind::Empty, 0}),
    [](const ::testing::TestParamInfo<KeptValueCase>& row) { return row.param.Name; });

// A1 = 5 and A2 = 7 land at grid (1,1) and (1,2). After SetRowCount(2) only rows 0..1 remain, so
// A2's value is gone. Re-importing brings back A2's 7 and makes A1 text.
TEST_F(GridImport, AKeptValueGoesWithItsCell) {
  Sheet().Set(1, 1, 5.0);
  Sheet().Set(2, 1, 7.0);
  IO.XLSImport("book.xls");
  ASSERT_EQ(Grid.CellKind(1, 2), TSheetValueKind::Number);
  // A text written over the cell drops the value; a smaller grid drops
  // the values outside it; a new import replaces them.
  Grid.SetCells(1, 1, u"typed over");
  EXPECT_EQ(Grid.CellKind(1, 1), TSheetValueKind::Text);
  Grid.SetRowCount(2);
  EXPECT_EQ(Grid.CellKind(1, 2), TSheetValueKind::Empty);
  Sheet().Set(1, 1, u"text now");
  IO.XLSImport("book.xls");
  EXPECT_EQ(Grid.CellKind(1, 1), TSheetValueKind::Text);
  EXPECT_EQ(Grid.CellValue(1, 2), 7.0);
}

// --- Formats ----------------------------------------------------------------------------

struct ChainCase {
  const char* Name;
  // The XF index set on the cell itself.
  int32_t CellXF;  // -1: the cell has none
  // The format recorded for sheet row 2.
  int32_t RowXF;   // -1: no row format
  // The format recorded for sheet column 2, with the same -1 convention as the row.
  int32_t ColumnXF;
  // The XF whose fill colour the cell must show.
  int32_t UsedXF;
};

class FormatChainTest : public GridImport, public ::testing::WithParamInterface<ChainCase> {};

// Every XF from 0 to 15 gets a fill in palette colour xf + 10, so the cell's background names the
// XF that was resolved.
TEST_P(FormatChainTest, FallsBackFromCellToRowToColumnToTheDefault) {
  const ChainCase& p = GetParam();
  // Each XF fills the cell with a colour of its own, so the background
  // tells which one was used.
  for (int32_t xf = 0; xf < 16; ++xf) {
    Book.Formats[static_cast<size_t>(xf)].FillPattern.Pattern = 2;
    Book.Formats[static_cast<size_t>(xf)].FillPattern.FgColorIndex = xf + 10;
  }
  Sheet().Cells[{2, 2}] = TXlsCellValue{u"x", p.CellXF, false};
  if (p.RowXF != -1) Sheet().RowFormats[2] = p.RowXF;
  if (p.ColumnXF != -1) Sheet().ColumnFormats[2] = p.ColumnXF;
  IO.Options().ImportCellProperties = true;
  IO.XLSImport("book.xls");
  EXPECT_EQ(Grid.CellStyle(2, 2).Color, static_cast<TColor>(FakePaletteColor(p.UsedXF + 10)));
}

// The cell's own XF wins, even when it is 0. A row format is used only when it is nonzero: a row
// XF of 0 passes on to the column, while a column XF of 0 is used. With neither, XF 15 applies.
INSTANTIATE_TEST_SUITE_P(
    Rows, FormatChainTest,
    ::testing::Values(ChainCase{"CellsOwn", 3, 5, 7, 3}, ChainCase{"CellsOwnZero", 0, 5, 7, 0},
                      ChainCase{"Row", -1, 5, 7, 5}, ChainCase{"RowZeroGivesColumn", -1, 0, 7, 7},
                      ChainCase{"Column", -1, -1, 7, 7}, ChainCase{"ColumnZero", -1, -1, 0, 0},
                      ChainCase{"Default", -1, -1, -1, 15}, ChainCase{"RowZeroNoColumn", -1, 0, -1, 15}),
    [](const ::testing::TestParamInfo<ChainCase>& row) { return row.param.Name; });

// Fifty rows use two XFs, 100 cells in all, yet FormatReads shows each XF read once. Formats are
// therefore looked up once per XF for the sheet, not once per cell.
TEST_F(GridImport, ResolvesEachXFOnceForTheWholeSheet) {
  Book.Formats.push_back(NumberFormat(u"0.0"));
  for (int32_t row = 1; row <= 50; ++row) {
    Sheet().Set(row, 1, 1.0 * row, 16);
    Sheet().Set(row, 2, u"t", 15);
  }
  IO.XLSImport("book.xls");
  EXPECT_EQ(Text(1, 50), u"50.0");
  EXPECT_EQ(Log.FormatReads, (std::map<int32_t, int>{{15, 1}, {16, 1}}));
}

// --- Properties -------------------------------------------------------------------------

TEST_F(GridImport, CarriesCellPropertiesOverWhenAsked) {
  TZylFormat format = NumberFormat(u"[Red]0;0");
  format.Font.Name = u"Arial";
  format.Font.Size20 = 230;  // 11.5 points
  format.Font.ColorIndex = 5;
  format.Font.Style = {flsBold, flsStrikeOut};
  format.Font.Underline = fu_Double;
  format.FillPattern = {2, 12, 0};
  format.HAlignment = fha_center;
  Book.Formats.push_back(format);
  TZylFormat plain = NumberFormat(u"0");
  plain.Font.ColorIndex = 0x7FFF;  // automatic: outside the palette
  Book.Formats.push_back(plain);
  Sheet().Set(1, 1, 7.0, 16);
  Sheet().Set(1, 2, 7.0, 17);
  // A sheet zoom of 200 doubles the font: 11.5 points x 2 = 23.
  Sheet().Zoom = 200;
  IO.Options().ImportCellProperties = true;
  IO.XLSImport("book.xls");

  const TCellStyle& a1 = Grid.CellStyle(1, 1);
  EXPECT_EQ(a1.FontColor, 0x0000FF);  // the format's [Red]
  EXPECT_EQ(a1.FontSize, 23);
  EXPECT_EQ(a1.FontName, u"Arial");
  // A double underline comes over as the grid's single underline flag.
  EXPECT_EQ(a1.FontStyle, fsBold | fsStrikeOut | fsUnderline);
  EXPECT_EQ(a1.Color, static_cast<TColor>(FakePaletteColor(12)));
  EXPECT_EQ(a1.Alignment, caCenter);
  const TCellStyle& b1 = Grid.CellStyle(2, 1);
  // B1's automatic colour gives black, and its general alignment on a number gives right.
  EXPECT_EQ(b1.FontColor, kBlack);
  EXPECT_EQ(b1.FontStyle, 0);
  EXPECT_EQ(b1.Color, kWhite);  // pattern 1: no fill
  EXPECT_EQ(b1.Alignment, caRight);
}

// A red number format, a font name and a locked flag all leave the style default-constructed while
// ImportCellProperties and ImportLockedCellsAsReadonly are off.
TEST_F(GridImport, LeavesPropertiesAloneByDefault) {
  TZylFormat format = NumberFormat(u"[Red]0");
  format.Font.Name = u"Arial";
  format.Locked = true;
  Book.Formats.push_back(format);
  Sheet().Set(1, 1, 7.0, 16);
  IO.XLSImport("book.xls");
  EXPECT_EQ(Grid.CellStyle(1, 1), TCellStyle{});
}

struct RotationCase {
  int Rotation;
  int32_t Degrees;
};

class RotationTest : public GridImport, public ::testing::WithParamInterface<RotationCase> {};

// The rotation is stored in a byte, so the rows stay within 0..255.
TEST_P(RotationTest, TurnsTheTextAsTheFormatSays) {
  TZylFormat format = NumberFormat(u"");
  format.Rotation = static_cast<uint8_t>(GetParam().Rotation);
  Book.Formats.push_back(format);
  Sheet().Set(1, 1, u"x", 16);
  IO.Options().ImportCellProperties = true;
  IO.XLSImport("book.xls");
  EXPECT_EQ(Grid.CellStyle(1, 1).Rotation, GetParam().Degrees);
}

// Values 0..90 pass through as degrees. Values 91..180 turn into negative degrees (the value minus
// 90, negated): 91 gives -1 and 180 gives -90. Values from 181 up give 0.
INSTANTIATE_TEST_SUITE_P(Rows, RotationTest,
                         ::testing::Values(RotationCase{0, 0}, RotationCase{1, 1},
                                           RotationCase{90, 90}, RotationCase{91, -1},
                                           RotationCase{180, -90}, RotationCase{181, 0},
                                           RotationCase{255, 0}));

struct AlignmentCase {
  THZylAlignment HAlignment;
  TCellVariant Value;
  TCellAlignment Alignment;
};

class AlignmentTest : public GridImport, public ::testing::WithParamInterface<AlignmentCase> {};

// The cell's kind of value is set directly, so that general alignment can be seen deciding by
// value.
TEST_P(AlignmentTest, AlignsByTheFormatOrElseByTheKindOfValue) {
  TZylFormat format = NumberFormat(u"");
  format.HAlignment = GetParam().HAlignment;
  Book.Formats.push_back(format);
  Sheet().Cells[{1, 1}] = TXlsCellValue{GetParam().Value, 16, false};
  Sheet().Set(2, 2, u"x");  // makes the sheet two by two when A1 is empty
  IO.Options().ImportCellProperties = true;
  IO.XLSImport("book.xls");
  EXPECT_EQ(Grid.CellStyle(1, 1).Alignment, GetParam().Alignment);
}

// Left, centre and right from the format win. General decides by value: boolean centre, text left,
// number right. Fill with text gives left, and justify with a number gives right.
INSTANTIATE_TEST_SUITE_P(
    Rows, AlignmentTest,
    ::testing::Values(AlignmentCase{fha_left, 1.0, caLeft}, AlignmentCase{fha_center, u"t", caCenter},
                      AlignmentCase{fha_right, u"t", caRight},
                      AlignmentCase{fha_general, true, caCenter},
                      AlignmentCase{fha_general, u"t", caLeft},
                      AlignmentCase{fha_general, 1.0, caRight},
                      AlignmentCase{fha_fill, u"t", caLeft},
                      AlignmentCase{fha_justify, 2.0, caRight}));

// Three imports run on the same sheet. With properties off, the stored result "3" shows. With them
// on, A1 shows its formula text, while B1's "not a formula" leaves the value "t". With
// ImportFormulas off, the result shows again.
TEST_F(GridImport, ShowsAFormulaOnlyWithPropertiesAndImportFormulas) {
  Sheet().Cells[{1, 1}] = TXlsCellValue{3.0, 15, true};
  Sheet().Formulas[{1, 1}] = u"=1+2";
  Sheet().Cells[{1, 2}] = TXlsCellValue{u"t", 15, true};
  Sheet().Formulas[{1, 2}] = u"not a formula";
  IO.XLSImport("book.xls");
  EXPECT_EQ(Text(1, 1), u"3");
  IO.Options().ImportCellProperties = true;
  IO.XLSImport("book.xls");
  EXPECT_EQ(Text(1, 1), u"=1+2");
  EXPECT_EQ(Text(2, 1), u"t");
  // The alignment is decided by the value before the formula replaces it.
  EXPECT_EQ(Grid.CellStyle(1, 1).Alignment, caRight);
  IO.Options().ImportFormulas = false;
  IO.XLSImport("book.xls");
  EXPECT_EQ(Text(1, 1), u"3");
}

// Cells[{2, 1}] is A2, grid (1,2). It is empty, but its XF 16 is locked, so it becomes read-only
// like A1. B1 uses XF 15 and stays editable.
TEST_F(GridImport, MakesLockedCellsReadOnlyWhenAsked) {
  TZylFormat locked = NumberFormat(u"");
  locked.Locked = true;
  Book.Formats.push_back(locked);
  Sheet().Set(1, 1, u"locked", 16);
  Sheet().Set(1, 2, u"open", 15);
  Sheet().Cells[{2, 1}] = TXlsCellValue{{}, 16, false};  // an empty locked cell
  IO.Options().ImportLockedCellsAsReadonly = true;
  IO.XLSImport("book.xls");
  EXPECT_TRUE(Grid.CellStyle(1, 1).ReadOnly);
  EXPECT_FALSE(Grid.CellStyle(2, 1).ReadOnly);
  EXPECT_TRUE(Grid.CellStyle(1, 2).ReadOnly);
}

// Without properties, row 2 gets no style and no comments come over. With them, row 2 (XF 16)
// takes fill colour 20 and font colour 3, and row 1, which has no format, stays default. Row 2's
// comments, keyed by column, reach grid cells (1,2) and (2,2).
TEST_F(GridImport, ColoursFormattedRowsAndAddsCommentsWithProperties) {
  TZylFormat rowFormat = NumberFormat(u"");
  rowFormat.FillPattern = {2, 20, 0};
  rowFormat.Font.ColorIndex = 3;
  Book.Formats.push_back(rowFormat);
  Sheet().Set(1, 1, u"x");
  Sheet().Set(2, 2, u"y");
  Sheet().RowFormats[2] = 16;
  Sheet().Comments[2] = {{1, u"first"}, {2, u"second"}};
  IO.XLSImport("book.xls");
  EXPECT_EQ(Grid.RowStyle(2), TRowStyle{});
  EXPECT_EQ(Grid.CellComment(1, 2), u"");
  IO.Options().ImportCellProperties = true;
  IO.XLSImport("book.xls");
  EXPECT_EQ(Grid.RowStyle(2).Color, static_cast<TColor>(FakePaletteColor(20)));
  EXPECT_EQ(Grid.RowStyle(2).FontColor, static_cast<TColor>(FakePaletteColor(3)));
  EXPECT_EQ(Grid.RowStyle(1), TRowStyle{});
  EXPECT_EQ(Grid.CellComment(1, 2), u"first");
  EXPECT_EQ(Grid.CellComment(2, 2), u"second");
}

struct OutlineCase {
  const char* Name;
  std::vector<int32_t> Levels;  // of sheet rows 1, 2, ...
  int32_t XlsStartRow;
  std::vector<TOutlineNode> Nodes;
};

class RowOutlineTest : public GridImport, public ::testing::WithParamInterface<OutlineCase> {};

// Each sheet row gets a text so that it lies inside the used area and is imported, and then it
// gets its outline level.
TEST_P(RowOutlineTest, AddsANodeForEachGroupOfMoreThanOneRow) {
  const OutlineCase& p = GetParam();
  for (size_t i = 0; i < p.Levels.size(); ++i) {
    const auto row = static_cast<int32_t>(i + 1);
    Sheet().Set(row, 1, u"r");
    Sheet().OutlineLevels[row] = p.Levels[i];
  }
  IO.SetXlsStartRow(p.XlsStartRow);
  IO.Options().ImportCellProperties = true;
  IO.XLSImport("book.xls");
  EXPECT_EQ(Grid.OutlineNodes(), p.Nodes);
}

// A level run one row long makes no node. In Nested, the last row's level 1 follows a level-0 row
// and stands alone, so it adds nothing beyond the two nodes listed.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowOutlineTest,
    ::testing::Values(
        OutlineCase{"Nested", {0, 1, 1, 2, 2, 1, 0, 1}, 1, {{1, 6}, {3, 3}}},
        OutlineCase{"SingleRowsMakeNoNode", {1, 0, 2, 0, 1}, 1, {}},
        // A group that starts at a deeper level still belongs to the level
        // it meets first.
        OutlineCase{"DeeperFirst", {0, 2, 2, 1, 1}, 1, {{3, 3}, {1, 3}}},
        OutlineCase{"SevenLevels", {0, 7, 7, 8, 8}, 1, {{1, 5}}},
        // Row 1 is not imported: the group of rows 2 and 3 lands at grid
        // rows 1 and 2, its node at grid row 0.
        OutlineCase{"FromRow2", {1, 1, 1, 0}, 2, {{0, 3}}}),
    [](const ::testing::TestParamInfo<OutlineCase>& row) { return row.param.Name; });

struct PrintCase {
  uint8_t Flags;
  bool Import;
  TPrintOrientation Orientation;
};

class PrintOptionsTest : public GridImport, public ::testing::WithParamInterface<PrintCase> {};

// Grid orientation is set to portrait first, so any landscape after the import can only have come
// from the sheet.
TEST_P(PrintOptionsTest, FollowsThePageSetupUnlessItHasNoPrinterSettings) {
  Sheet().Set(1, 1, u"x");
  Sheet().PrintOptions = GetParam().Flags;
  Grid.SetPrintOrientation(poPortrait);
  IO.Options().ImportPrintOptions = GetParam().Import;
  IO.XLSImport("book.xls");
  EXPECT_EQ(Grid.PrintOrientation(), GetParam().Orientation);
}

// With the import on, flags 0 switch the grid to landscape, while 0x02 or 0x04 leave the portrait
// that was set. With the import off, portrait stays whatever the flags are.
INSTANTIATE_TEST_SUITE_P(Rows, PrintOptionsTest,
                         ::testing::Values(PrintCase{0x00, true, poLandscape},
                                           PrintCase{0x02, true, poPortrait},
                                           PrintCase{0x04, true, poPortrait},
                                           PrintCase{0x00, false, poPortrait}));

// --- Choosing the sheet ---------------------------------------------------------------------

class SheetChoice : public GridImport {
 protected:
  // Two sheets with distinct texts, one with a non-ASCII name. ActiveTab is 2 so that a test can
  // tell whether the active sheet or sheet 1 was imported.
  SheetChoice() {
    Book.Sheets.resize(2);
    Sheet(1).Name = u"Contacts";
    Sheet(1).Set(1, 1, u"first sheet");
    Sheet(2).Name = u"\u00dcbersicht";
    Sheet(2).Set(1, 1, u"second sheet");
    Book.ActiveTab = 2;
  }
};

// The log shows the whole call order: sheet 1 is selected although tab 2 is active, and comments
// are parsed even with properties off. The import also reads the sheet names, which are indexed
// from 0.
TEST_F(SheetChoice, TheFirstFormImportsSheet1WhicheverIsActive) {
  IO.XLSImport("book.xls");
  EXPECT_EQ(Text(1, 1), u"first sheet");
  EXPECT_THAT(Log.Calls, ElementsAre("Connect", "OpenFile book.xls", "SelectSheet 1",
                                     "ParseComments", "CloseFile", "Disconnect"));
  EXPECT_EQ(IO.SheetNamesCount(), 2);
  EXPECT_EQ(IO.SheetNames(1), u"\u00dcbersicht");
}

struct NumberCase {
  int32_t Number;
  std::u16string Shown;
};

class SheetNumberTest : public SheetChoice, public ::testing::WithParamInterface<NumberCase> {};

// Each row passes a number and expects A1's text from the sheet that number picks.
TEST_P(SheetNumberTest, ImportsTheSheetOfThatNumber) {
  IO.XLSImport("book.xls", GetParam().Number);
  EXPECT_EQ(Text(1, 1), GetParam().Shown);
}

// Numbers 0 and below fall back to sheet 1. A number past the last sheet fails instead, as
// SheetFailureTest shows.
INSTANTIATE_TEST_SUITE_P(Rows, SheetNumberTest,
                         ::testing::Values(NumberCase{1, u"first sheet"},
                                           NumberCase{2, u"second sheet"},
                                           NumberCase{0, u"first sheet"},
                                           NumberCase{-5, u"first sheet"}));

struct NameCase {
  std::u16string Name;
  std::u16string Shown;
};

class SheetNameTest : public SheetChoice, public ::testing::WithParamInterface<NameCase> {};

// The name is passed as a u16string_view, which selects the overload that picks the sheet by name.
TEST_P(SheetNameTest, FindsTheSheetInAnyLetterCase) {
  IO.XLSImport("book.xls", std::u16string_view(GetParam().Name));
  EXPECT_EQ(Text(1, 1), GetParam().Shown);
}

// Matching ignores letter case, for the accented first letter as well as for ASCII.
INSTANTIATE_TEST_SUITE_P(Rows, SheetNameTest,
                         ::testing::Values(NameCase{u"Contacts", u"first sheet"},
                                           NameCase{u"cONTACTS", u"first sheet"},
                                           NameCase{u"\u00fcBERSICHT", u"second sheet"}));

struct FailureCase {
  const char* Name;
  std::function<void(TGridExcelIO&)> Import;
  std::string Message;
  bool Opens;  // the file was opened before the failure
};

class SheetFailureTest : public SheetChoice, public ::testing::WithParamInterface<FailureCase> {};

// Cell (1,0) lies where a default import, with ImportClearCells on, would clear it, so its
// surviving text shows the failure came before clearing. Updating() being false shows that batch
// update was left.
TEST_P(SheetFailureTest, FailsWithTheMessageAndClosesTheFile) {
  Grid.SetCells(1, 0, u"untouched");
  EXPECT_EQ(Failure([&] { GetParam().Import(IO); }), GetParam().Message);
  EXPECT_EQ(Text(1, 0), u"untouched");
  EXPECT_FALSE(Grid.Updating());
  if (GetParam().Opens) {
    ExpectClosedLast();
  } else {
    EXPECT_THAT(Log.Calls, ::testing::Not(::testing::Contains(::testing::StartsWith("OpenFile"))));
  }
}

// A number past the sheets and an unknown name both fail only after the file is opened. An empty
// name fails before OpenFile is called.
INSTANTIATE_TEST_SUITE_P(
    Rows, SheetFailureTest,
    ::testing::Values(
        FailureCase{"NumberBeyondTheSheets", [](TGridExcelIO& io) { io.XLSImport("book.xls", 3); },
                    "The index \"3\" of the property \"ActiveSheet\" is not in the range 1-2", true},
        FailureCase{"UnknownName",
                    [](TGridExcelIO& io) { io.XLSImport("book.xls", std::u16string_view(u"Nope")); },
                    "Invalid sheet name: \"Nope\"", true},
        FailureCase{"NonAsciiName",
                    [](TGridExcelIO& io) {
                      io.XLSImport("book.xls", std::u16string_view(u"\u00dcber"));
                    },
                    "Invalid sheet name: \"\xc3\x9c" "ber\"", true},
        FailureCase{"EmptyNameFailsAtOnce",
                    [](TGridExcelIO& io) { io.XLSImport("book.xls", std::u16string_view()); },
                    "Invalid sheet name: \"\"", false}),
    [](const ::testing::TestParamInfo<FailureCase>& row) { return row.param.Name; });

// The import never judges a file by its name: a .csv or a .txt goes to
// the opener as any file does (which tells text from a workbook by its
// content), and imports the sheet the opener gives.
TEST_F(SheetChoice, TextNamesGoToTheOpenerLikeAnyOther) {
  // The log is cleared each round, so index 1 is the OpenFile call that follows Connect.
  for (const char* name : {"contacts.csv", "/tmp/Contacts.TxT", "a.CSV"}) {
    Log.Calls.clear();
    IO.XLSImport(name, std::u16string_view(u"Contacts"));
    EXPECT_EQ(Log.Calls.at(1), std::string("OpenFile ") + name);
  }
}

TEST_F(SheetChoice, AnExtensionOnlyInAFolderNameIsNoExtension) {
  IO.XLSImport("/data.csv/book");
  EXPECT_EQ(Log.Calls.at(1), "OpenFile /data.csv/book");
}

// LoadSheetNames needs no grid and selects no sheet. Names are indexed from 0, and an index
// outside 0..count-1 fails with the range in the message.
TEST_F(SheetChoice, LoadSheetNamesReadsTheNamesAndLeavesTheGridAlone) {
  Grid.SetCells(1, 0, u"kept");
  IO.SetCellGrid(nullptr);
  IO.LoadSheetNames("book.xls");
  EXPECT_EQ(IO.SheetNamesCount(), 2);
  EXPECT_EQ(IO.SheetNames(0), u"Contacts");
  EXPECT_EQ(Text(1, 0), u"kept");
  EXPECT_THAT(Log.Calls, ElementsAre("Connect", "OpenFile book.xls", "CloseFile", "Disconnect"));
  EXPECT_EQ(Failure([&] { IO.SheetNames(2); }),
            "The index \"2\" of the property \"SheetNames\" is not in the range 0-1");
  EXPECT_EQ(Failure([&] { IO.SheetNames(-1); }),
            "The index \"-1\" of the property \"SheetNames\" is not in the range 0-1");
}

// --- Failures -----------------------------------------------------------------------------

// --- Pictures -------------------------------------------------------------------

fake::TFakePicture PngPicture(const TPictureAnchor& anchor) {
  // A picture with the test PNG bytes at the given anchor, so an import can place it.
  fake::TFakePicture picture;
  picture.Anchor = anchor;
  picture.Bytes = testing::PngImage();
  return picture;
}

// A picture that carries an error and no bytes, so reading it fails with that message.
fake::TFakePicture UnreadablePicture(const TPictureAnchor& anchor) {
  fake::TFakePicture picture;
  picture.Anchor = anchor;
  picture.Error = "Error processing Escher record";
  return picture;
}

// GridStartRow 3 moves every sheet row down by 2, so the picture's anchor at sheet row 3 lands at
// grid row 5, and "Name" lands at row 3. The picture's area becomes a merged block starting at its
// cell.
TEST_F(GridImport, APictureIsSizedWithTheSheetsZoomAndPlacedByTheStarts) {
  Sheet().Set(1, 1, u"Name");
  Sheet().Zoom = 150;
  Sheet().Pictures = {PngPicture({.Col1 = 2, .Row1 = 3, .Col2 = 4, .Row2 = 8})};
  IO.SetGridStartRow(3);
  IO.XLSImport("book.xls");
  // Two columns of 64 pixels and five rows of 17, times 1.5: 192 x 127.5,
  // the half rounded to even.
  const TCellPicture* picture = Grid.CellPicture(2, 5);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Kind, pkPng);
  EXPECT_EQ(picture->Bytes, testing::PngImage());
  EXPECT_EQ(picture->Width, 192);
  EXPECT_EQ(picture->Height, 128);
  EXPECT_EQ(Grid.MergedBlock(2, 5), (TCellBlock{2, 5, 3, 6}));
  EXPECT_EQ(Grid.RowCount(), 12);
  EXPECT_EQ(Grid.ColCount(), 6);
  EXPECT_EQ(Text(1, 3), u"Name");
}

// With the option off, the counts stay at the 2 by 2 that the single text needs, and no merge is
// added.
TEST_F(GridImport, WithoutImportImagesNoPictureComesOver) {
  Sheet().Set(1, 1, u"Name");
  Sheet().Pictures = {PngPicture({.Col1 = 2, .Row1 = 3, .Col2 = 4, .Row2 = 8})};
  IO.Options().ImportImages = false;
  IO.XLSImport("book.xls");
  EXPECT_EQ(Grid.CellPicture(2, 3), nullptr);
  EXPECT_EQ(Grid.MergedBlock(2, 3), std::nullopt);
  EXPECT_EQ(Grid.RowCount(), 2);
  EXPECT_EQ(Grid.ColCount(), 2);
}

// The unreadable picture sits first, at rows 20..30, and it neither grows the grid nor stops the
// PNG that follows it.
TEST_F(GridImport, APictureThatCannotBeReadIsDroppedAndTheImportGoesOn) {
  Sheet().Set(1, 1, u"Name");
  Sheet().Pictures = {UnreadablePicture({.Col1 = 5, .Row1 = 20, .Col2 = 6, .Row2 = 30}),
                      PngPicture({.Col1 = 2, .Row1 = 3, .Col2 = 4, .Row2 = 8})};
  IO.XLSImport("book.xls");
  EXPECT_EQ(Grid.CellPicture(5, 20), nullptr);
  EXPECT_NE(Grid.CellPicture(2, 3), nullptr);
  EXPECT_EQ(Grid.RowCount(), 10);  // grown by the second picture only
  EXPECT_EQ(Text(1, 1), u"Name");
}

TEST_F(GridImport, ASheetsPicturesTakeAtMostTheirBudget) {
  // Compressed EMFs that each may inflate to the cap (64 MiB): three fit
  // in the sheet's 256 MiB, the fourth and every picture after it are
  // dropped.
  Bytes emf = testing::StoredMetafile(testing::EmfBytes(), true);
  emf[0] = emf[1] = emf[2] = emf[3] = 0xFF;  // declared size
  for (int32_t i = 0; i < 5; ++i) {
    // Each EMF is anchored in column 1 on rows 1, 3, 5, 7 and 9, and it stays inside its cell
    // through the Dx2/Dy2 offsets.
    fake::TFakePicture picture = PngPicture({.Col1 = 1, .Row1 = 2 * i + 1, .Col2 = 1, .Dx2 = 512, .Row2 = 2 * i + 1, .Dy2 = 128});
    picture.Kind = xli_Emf;
    picture.Bytes = emf;
    Sheet().Pictures.push_back(picture);
  }
  Sheet().Pictures.push_back(PngPicture({.Col1 = 3, .Row1 = 1, .Col2 = 3, .Dx2 = 512, .Row2 = 1, .Dy2 = 128}));
  IO.XLSImport("book.xls");
  for (int32_t i = 0; i < 3; ++i) EXPECT_NE(Grid.CellPicture(1, 2 * i + 1), nullptr) << i;
  EXPECT_EQ(Grid.CellPicture(1, 7), nullptr);
  EXPECT_EQ(Grid.CellPicture(1, 9), nullptr);
  EXPECT_EQ(Grid.CellPicture(3, 1), nullptr);
  EXPECT_EQ(Grid.RowCount(), 7);  // grown by the pictures placed
}

// The empty log shows that not even Connect ran: the grid check comes before any spreadsheet
// object is made.
TEST_F(GridImport, WithoutAGridFailsBeforeMakingASpreadsheetObject) {
  IO.SetCellGrid(nullptr);
  EXPECT_EQ(Failure([&] { IO.XLSImport("book.xls"); }),
            "There is no CellGrid assigned to this component");
  EXPECT_TRUE(Log.Calls.empty());
}

// NullFiles makes the adapter hand back no spreadsheet object, and the import reports this with
// its own message.
TEST_F(GridImport, AnAdapterThatMakesNoSpreadsheetObjectIsMisuse) {
  Adapter.NullFiles = true;
  EXPECT_EQ(Failure([&] { IO.XLSImport("book.xls"); }), "CellGridWorkbook can't be nil");
}

// After a failed open, CloseFile and Disconnect still run, and the grid keeps its text.
TEST_F(GridImport, AFailedOpenClosesTheFileAndLeavesTheGrid) {
  Book.OpenError = "File is password protected";
  Grid.SetCells(1, 0, u"kept");
  EXPECT_EQ(Failure([&] { IO.XLSImport("book.xls"); }), "File is password protected");
  EXPECT_THAT(Log.Calls, ElementsAre("Connect", "OpenFile book.xls", "CloseFile", "Disconnect"));
  EXPECT_EQ(Text(1, 0), u"kept");
}

// The close error is dropped in favour of the open error, and Disconnect still runs. A later
// import with the same component then succeeds, so the failure leaves no state behind.
TEST_F(GridImport, AFailureWhileClosingDoesNotHideTheImportsOwn) {
  Book.OpenError = "Error reading Excel records. File invalid";
  Book.CloseError = "close failed";
  EXPECT_EQ(Failure([&] { IO.XLSImport("book.xls"); }), "Error reading Excel records. File invalid");
  EXPECT_EQ(Log.Calls.back(), "Disconnect");
  Book.OpenError.clear();
  Sheet().Set(1, 1, u"fine");
  IO.XLSImport("book.xls");
  EXPECT_EQ(Text(1, 1), u"fine");
}

// XF 16 holds a 300-character picture, and A3 uses it. Rows 1 and 2 are written before the
// failure, and row 4 never is. The grid is still told of the change once, and batch update has
// ended.
TEST_F(GridImport, ARenderingFailureLeavesBatchUpdateWithTheCellsWrittenSoFar) {
  // A number picture over 224 characters cannot be rendered.
  Book.Formats.push_back(NumberFormat(std::u16string(300, u'0')));
  Sheet().Set(1, 1, u"written");
  Sheet().Set(2, 1, u"also written");
  Sheet().Set(3, 1, 5.0, 16);
  Sheet().Set(4, 1, u"never");
  int notices = 0;
  Grid.SetOnChange([&](TGridChanges) { ++notices; });
  EXPECT_EQ(Failure([&] { IO.XLSImport("book.xls"); }), "Number format too long");
  EXPECT_FALSE(Grid.Updating());
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(Text(1, 2), u"also written");
  EXPECT_EQ(Text(1, 4), u"");
  ExpectClosedLast();
}

// Twenty rows produce a single notice that carries the content and layout flags together.
TEST_F(GridImport, TellsTheGridOnceThatItChanged) {
  for (int32_t row = 1; row <= 20; ++row) Sheet().Set(row, 1, u"x");
  std::vector<TGridChanges> told;
  Grid.SetOnChange([&](TGridChanges changes) { told.push_back(changes); });
  IO.XLSImport("book.xls");
  EXPECT_THAT(told, ElementsAre(gcContent | gcLayout));
}

// --- Progress -------------------------------------------------------------------------------

TEST_F(GridImport, ReportsProgressAfterEachRow) {
  // There are three sheets, and sheet 2 is imported from row 2, so rows 2..4 come over. The
  // reports count one sheet of one, with rows 0, 1 and 2 against a last row of 2.
  Book.Sheets.resize(3);
  for (int32_t row = 1; row <= 4; ++row) Sheet(2).Set(row, 1, u"x");
  std::vector<std::tuple<TGridExcelIO*, int32_t, int32_t, int32_t, int32_t>> told;
  IO.SetOnProgress([&](TGridExcelIO& sender, int32_t sheet, int32_t sheets, int32_t row,
                       int32_t rows) { told.emplace_back(&sender, sheet, sheets, row, rows); });
  IO.SetXlsStartRow(2);
  IO.XLSImport("book.xls", 2);
  EXPECT_THAT(told, ElementsAre(std::make_tuple(&IO, 1, 1, 0, 2), std::make_tuple(&IO, 1, 1, 1, 2),
                                std::make_tuple(&IO, 1, 1, 2, 2)));
}

// The handler destroys the grid after row 1. The component drops its pointer, fails with the
// nil-grid message, and still closes and disconnects.
TEST_F(GridImport, AProgressHandlerThatDestroysTheGridEndsTheImport) {
  auto grid = std::make_unique<TCellGrid>(UsEnglishLocaleSettings());
  IO.SetCellGrid(grid.get());
  for (int32_t row = 1; row <= 5; ++row) Sheet().Set(row, 1, u"x");
  IO.SetOnProgress([&](TGridExcelIO&, int32_t, int32_t, int32_t row, int32_t) {
    if (row == 1) grid.reset();
  });
  EXPECT_EQ(Failure([&] { IO.XLSImport("book.xls"); }), "CellGrid can't be nil");
  EXPECT_EQ(IO.CellGrid(), nullptr);
  ExpectClosedLast();
}

// --- The window's import ----------------------------------------------------------------------

TEST(WindowImport, SetsTheImportUpAsTheWindowHasIt) {
  // The window's preset differs from the defaults in two options: clearing off, active sheet on.
  TCellGrid grid(UsEnglishLocaleSettings());
  const std::unique_ptr<TGridExcelIO> io = NewWindowXlsIO(grid, XlsSheetOpener(UsEnglishLocaleSettings()));
  EXPECT_EQ(io->CellGrid(), &grid);
  EXPECT_FALSE(io->Options().ImportClearCells);
  EXPECT_TRUE(io->Options().ImportActiveSheet);
  EXPECT_FALSE(io->UseUnicode());
  EXPECT_TRUE(io->AutoResizeGrid());
  EXPECT_TRUE(io->Options().ImportCellFormats && io->Options().ImportCellSizes &&
              io->Options().ImportImages && io->Options().ImportPrintOptions);
  EXPECT_FALSE(io->Options().ImportCellProperties || io->Options().ImportLockedCellsAsReadonly);
  EXPECT_TRUE(io->ZoomSaved());
  EXPECT_EQ(io->GridStartRow(), 1);
  EXPECT_EQ(io->XlsStartCol(), 1);
}

// Columns from 1 that have a non-empty text in row 1 are offered as "index - header". Column 0 and
// column 4, which has data only in row 2, are left out. A line break in a header is kept.
TEST(WindowImport, OffersEachColumnWithAHeader) {
  TCellGrid grid(UsEnglishLocaleSettings());
  grid.SetRowCount(3);
  grid.SetColCount(13);
  grid.SetCells(0, 1, u"column 0 is not offered");
  grid.SetCells(1, 1, u"Name");
  grid.SetCells(3, 1, u"Tel - Mobile");
  grid.SetCells(4, 2, u"data without a header");
  grid.SetCells(12, 1, u"Town\r\nof birth");
  EXPECT_THAT(WindowColumnItems(grid),
              ElementsAre(u"1 - Name", u"3 - Tel - Mobile", u"12 - Town\r\nof birth"));
}

// The grid is changed in many ways: counts, text, a merge, sizes, offset, selection, print
// orientation and alignment. The reset brings them back to a fresh grid's values with a single
// notice.
TEST(WindowImport, ResetReturnsTheGridToTheWindowsStartState) {
  TCellGrid grid(UsEnglishLocaleSettings());
  grid.SetRowCount(40);
  grid.SetColCount(12);
  grid.SetCells(3, 3, u"old");
  grid.MergeCells(1, 1, 2, 2);
  grid.SetRowHeights(0, 50);
  grid.SetColWidths(0, 99);
  grid.SetColWidths(5, 77);
  grid.SetDefaultRowHeight(17);
  grid.SetXYOffset({1, 1});
  grid.SelectRows(5, 2);
  grid.SetPrintOrientation(poLandscape);
  grid.SetDefaultVerticalAlignment(vaBottom);
  int notices = 0;
  grid.SetOnChange([&](TGridChanges) { ++notices; });
  ResetWindowXlsGrid(grid);
  EXPECT_EQ(notices, 1);
  const TCellGrid fresh(UsEnglishLocaleSettings());
  EXPECT_EQ(grid.RowCount(), fresh.RowCount());
  EXPECT_EQ(grid.ColCount(), fresh.ColCount());
  EXPECT_EQ(grid.Cells(3, 3), u"");
  EXPECT_TRUE(grid.MergedBlocks().empty());
  EXPECT_EQ(grid.RowHeights(0), fresh.RowHeights(0));
  EXPECT_EQ(grid.ColWidths(0), fresh.ColWidths(0));
  EXPECT_EQ(grid.ColWidths(5), fresh.ColWidths(5));
  EXPECT_EQ(grid.DefaultRowHeight(), fresh.DefaultRowHeight());
  EXPECT_EQ(grid.XYOffset(), fresh.XYOffset());
  EXPECT_EQ(grid.SelectedRowCount(), 0);
  EXPECT_EQ(grid.PrintOrientation(), fresh.PrintOrientation());
  EXPECT_EQ(grid.DefaultVerticalAlignment(), fresh.DefaultVerticalAlignment());
  // Once back in the start state, another reset changes nothing.
  ResetWindowXlsGrid(grid);
  EXPECT_EQ(notices, 1);
}

}  // namespace
}  // namespace tabulon
