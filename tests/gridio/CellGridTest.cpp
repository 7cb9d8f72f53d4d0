// The table that stands in for the grid control: texts read back as
// written, counts clamp and shrink, merged blocks, typed values' texts
// under two locales, change notices and batch update, selection, pictures.
#include "gridio/CellGrid.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

// Converts a cell's UTF-16 text to UTF-8 so that it can be compared with strings built by
// std::to_string.
std::string Utf8(std::u16string_view text) { return ToUtf8(text); }

// A table of `cols` x `rows` cells under US English settings.
struct SizedGrid : TCellGrid {
  // A new table has 8 columns and 1 row (see the first test), so each test that writes cells sizes
  // the table here first.
  SizedGrid(int32_t cols, int32_t rows) : TCellGrid(UsEnglishLocaleSettings()) {
    SetColCount(cols);
    SetRowCount(rows);
  }
};

// Settings as a German desktop has them, spelled out so that the test does
// not depend on the machine's locales.
TLocaleSettings GermanSettings() {
  // Starts from the US English settings and overrides only separators, the short date and long
  // time formats and the AM/PM strings. Every other field keeps its US value. With the AM/PM
  // strings empty, the German time case reads "18:00:00" with no suffix.
  TLocaleSettings s = UsEnglishLocaleSettings();
  s.DecimalSeparator = std::u16string(u",");
  s.ThousandsSeparator = std::u16string(u".");
  s.DateSeparator = std::u16string(u".");
  s.ShortDateFormat = u"dd/mm/yyyy";
  s.LongTimeFormat = u"hh:nn:ss";
  s.AmString.clear();
  s.PmString.clear();
  return s;
}

// Records the change notices a table gives.
struct Notices {
  // One entry per notice, in the order given. Tests compare the whole vector, so both the number
  // of notices and the flags in each are checked.
  std::vector<TGridChanges> Told;
  // Installs the callback only when constructed. Tests therefore create it after their setup
  // writes, so that only the calls under test are recorded. The lambda captures this, so the
  // object must stay alive while the grid can still notify.
  explicit Notices(TCellGrid& grid) {
    grid.SetOnChange([this](TGridChanges changes) { Told.push_back(changes); });
  }
};

// Column 0 has its own width of 10 while the other columns follow the default of 30. With nothing
// selected, GetSelectedRow(0) answers -1 rather than failing.
TEST(CellGrid, StartsAsTheWindowsGridBeforeAnyImport) {
  const TCellGrid grid(UsEnglishLocaleSettings());
  EXPECT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.ColCount(), 8);
  EXPECT_EQ(grid.FixedRows(), 0);
  EXPECT_EQ(grid.FixedCols(), 0);
  EXPECT_EQ(grid.FixedFooters(), 0);
  EXPECT_EQ(grid.FixedRightCols(), 0);
  EXPECT_FALSE(grid.FloatingFooterVisible());
  EXPECT_EQ(grid.DefaultColWidth(), 30);
  EXPECT_EQ(grid.ColWidths(0), 10);
  EXPECT_EQ(grid.ColWidths(1), 30);
  EXPECT_EQ(grid.XYOffset(), (TGridPoint{0, 0}));
  EXPECT_EQ(grid.SelectedRowCount(), 0);
  EXPECT_EQ(grid.GetSelectedRow(0), -1);
  EXPECT_EQ(grid.PrintOrientation(), poPortrait);
  EXPECT_FALSE(grid.Updating());
}

// --- Texts -----------------------------------------------------------------

class TextReadBackTest : public testing::TestWithParam<std::u16string> {};

// Each text goes in through both SetCells and SetWideCells. It is then rewritten longer, shorter
// and back, so a slot that was reused or moved must still read back exactly.
TEST_P(TextReadBackTest, ReadsBackExactlyAsWritten) {
  SizedGrid grid(4, 4);
  const std::u16string& text = GetParam();
  grid.SetCells(1, 1, u"before");
  grid.SetCells(2, 1, text);
  grid.SetWideCells(1, 2, text);
  EXPECT_EQ(std::u16string(grid.Cells(2, 1)), text);
  EXPECT_EQ(std::u16string(grid.Cells(1, 2)), text);
  EXPECT_EQ(grid.Cells(1, 1), u"before");  // neighbours untouched
  EXPECT_EQ(grid.Cells(3, 1), u"");
  // Rewritten longer, shorter and back.
  grid.SetCells(2, 1, text + u"-longer-than-before");
  grid.SetCells(2, 1, u"x");
  grid.SetCells(2, 1, text);
  EXPECT_EQ(std::u16string(grid.Cells(2, 1)), text);
}

// Line breaks of every kind and a lone surrogate must come back unchanged, so no normalising or
// UTF-16 checking is expected. The text with an embedded NUL needs the explicit length 3, because
// the pointer-only constructor would stop at the NUL. The 40000-unit text tests one long entry.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextReadBackTest,
    testing::Values(std::u16string(), std::u16string(u"Name"), std::u16string(u"line 1\r\nline 2"),
                    std::u16string(u"lone\nLF"), std::u16string(u"lone\rCR"), std::u16string(u"\r\n"),
                    std::u16string(u"Zoë 😀 ✉"), std::u16string(u"\U0001F600"),  // a surrogate pair alone
                    std::u16string(u"\xD800 lone surrogate"), std::u16string(u"a\0b", 3),
                    std::u16string(u"  padded  "), std::u16string(40000, u'w')));

// Cells 1 and 3 are emptied between filled neighbours, then cell 1 is filled again, so an emptied
// slot must accept a new text.
TEST(CellGrid, EmptyingCellsLeavesTheOthers) {
  SizedGrid grid(4, 3);
  for (int32_t c = 0; c < 4; ++c) grid.SetCells(c, 1, std::u16string(1, char16_t(u'a' + c)));
  grid.SetCells(1, 1, u"");
  grid.SetCells(3, 1, u"");
  EXPECT_EQ(grid.Cells(0, 1), u"a");
  EXPECT_EQ(grid.Cells(1, 1), u"");
  EXPECT_EQ(grid.Cells(2, 1), u"c");
  EXPECT_EQ(grid.Cells(3, 1), u"");
  grid.SetCells(1, 1, u"B");  // written again after being emptied
  EXPECT_EQ(grid.Cells(1, 1), u"B");
}

// Clearing a span of a row at once: what SetCells(col, row, {}) does to
// each of its cells (texts, values, typed values), nothing outside it, and
// one notice when anything was there.
TEST(CellGrid, ClearingASpanOfARowEmptiesItsCellsOnly) {
  // With 16385 columns, index 16384 is the last column. The six columns written cover both edges
  // and a middle column, and row 1 above gets its own text as a control.
  SizedGrid grid(16385, 4);
  for (const int32_t col : {0, 1, 2, 500, 16383, 16384}) {
    grid.SetCells(col, 2, u"t" + FromUtf8(std::to_string(col)));
    grid.SetCellValue(col, 2, TSheetValueKind::Number, col);
    grid.SetCells(col, 1, u"above");
  }
  // Gives some cells of row 2 a typed value on top of the text, so the clear must also reset the
  // value kind. SetInts on row 3 is outside the span and must survive.
  grid.SetInts(3, 2, 3);
  grid.SetFloats(16382, 2, 1.5);
  grid.SetInts(3, 3, 33);
  Notices notices(grid);
  // The third argument is the last column, inclusive, not a count. Columns 2 through 16383 of row
  // 2 are emptied, while column 16384 keeps "t16384" and its number.
  grid.ClearCells(2, 2, 16383);
  // A single notice for the whole span, even though thousands of cells were touched.
  EXPECT_EQ(notices.Told, (std::vector<TGridChanges>{gcContent}));
  for (const int32_t col : {2, 3, 500, 16382, 16383}) {
    EXPECT_EQ(grid.Cells(col, 2), u"") << col;
    EXPECT_EQ(grid.CellKind(col, 2), TSheetValueKind::Empty) << col;
    EXPECT_EQ(grid.CellValueKind(col, 2), vkText) << col;
  }
  EXPECT_EQ(grid.Cells(1, 2), u"t1");
  EXPECT_EQ(grid.CellKind(1, 2), TSheetValueKind::Number);
  EXPECT_EQ(grid.Cells(16384, 2), u"t16384");
  EXPECT_EQ(grid.CellValue(16384, 2), 16384);
  EXPECT_EQ(grid.Cells(500, 1), u"above");
  EXPECT_EQ(grid.CellValueKind(3, 3), vkInteger);
  // Nothing left there, or a span outside the table: nothing told.
  grid.ClearCells(2, 2, 16383);
  // Each of these clears nothing: the span already empty, a last column before the first (5 to 4),
  // row 4 in a 4-row table, and a first column of 16385, past the end.
  grid.ClearCells(5, 2, 4);
  grid.ClearCells(0, 4, 16384);
  grid.ClearCells(16385, 2, INT_MAX);
  EXPECT_EQ(notices.Told.size(), 1u);
  // A span reaching past the table is cut back to it.
  grid.ClearCells(INT_MIN, 2, INT_MAX);
  // The INT_MIN to INT_MAX span is clamped to columns 0 through 16384 without overflowing, and row
  // 1 above keeps its text.
  EXPECT_EQ(grid.Cells(0, 2), u"");
  EXPECT_EQ(grid.Cells(16384, 2), u"");
  EXPECT_EQ(grid.Cells(16384, 1), u"above");
}

TEST(CellGrid, WritesInAnyOrderReadBack) {
  SizedGrid grid(257, 300);
  for (int32_t i = 0; i < 2000; ++i) {
    // The strides 37 and 101 scatter the writes over the table: i=1 writes (37,101) and i=7 writes
    // (2,107). Each text is derived from its position, so a repeated cell would still read back
    // correctly.
    const int32_t col = (i * 37) % 257, row = (i * 101) % 300;
    grid.SetCells(col, row, FromUtf8(std::to_string(col) + "," + std::to_string(row)));
  }
  for (int32_t i = 0; i < 2000; ++i) {
    const int32_t col = (i * 37) % 257, row = (i * 101) % 300;
    EXPECT_EQ(Utf8(grid.Cells(col, row)), std::to_string(col) + "," + std::to_string(row));
  }
}

TEST(CellGrid, CopyingOneCellsTextToAnotherSurvivesTheBlockGrowing) {
  SizedGrid grid(3, 5000);
  grid.SetCells(1, 0, u"copied text");
  // Each write appends to the block, which now and then moves; the text
  // written is a view into that block.
  for (int32_t row = 1; row < 5000; ++row) grid.SetCells(2, row, grid.Cells(1, 0));
  // Copies column 2 back into column 1, again feeding each write a text read from the grid itself.
  for (int32_t row = 1; row < 5000; ++row) grid.SetCells(1, row, grid.Cells(2, row));
  // Both ends are checked, so a copy made from stale storage early or late in the loop would show
  // up.
  EXPECT_EQ(grid.Cells(1, 4999), u"copied text");
  EXPECT_EQ(grid.Cells(2, 2500), u"copied text");
}

TEST(CellGrid, RewritingACellKeepsTheStorageBounded) {
  // Cell (1,1) is written once, before the churn, and must survive it.
  SizedGrid grid(3, 3);
  grid.SetCells(1, 1, u"kept");
  std::u16string text;
  for (int i = 0; i < 20000; ++i) {
    // Lengths cycle through 1 to 50 and the letter changes on every write, so no write repeats the
    // text before it. The last write (i=19999) leaves 50 'f's.
    text = std::u16string(static_cast<size_t>(i % 50 + 1), char16_t(u'a' + i % 26));
    grid.SetCells(2, 2, text);  // mostly longer than before: appended anew
  }
  // The bound allows about two blocks of 65536 code units plus slack. Storing all 20,000 texts
  // side by side would exceed it several times over.
  EXPECT_EQ(grid.Cells(2, 2), text);
  EXPECT_EQ(grid.Cells(1, 1), u"kept");
  // 20,000 writes of up to 50 code units: without compaction about 500,000.
  EXPECT_LT(grid.TextStorageLength(), size_t{2} * 65536 + 100);
}

// --- Counts --------------------------------------------------------------

struct CountCase {
  // The same request is given to both SetRowCount and SetColCount. Rows and columns clamp to
  // different maxima.
  int32_t requested;
  int32_t rows;  // RowCount read back
  int32_t cols;  // ColCount read back
};

class CountClampTest : public testing::TestWithParam<CountCase> {};

// Out-of-range requests are clamped rather than refused: anything below 1 becomes 1, rows stop at
// 1048577 and columns at 16385.
TEST_P(CountClampTest, ClampsInsteadOfFailing) {
  TCellGrid grid(UsEnglishLocaleSettings());
  grid.SetRowCount(GetParam().requested);
  grid.SetColCount(GetParam().requested);
  EXPECT_EQ(grid.RowCount(), GetParam().rows);
  EXPECT_EQ(grid.ColCount(), GetParam().cols);
}

// For example, 65537 is kept as a row count but becomes 16385 columns, and 1048578 rows clamp to
// 1048577.
INSTANTIATE_TEST_SUITE_P(Counts, CountClampTest,
                         testing::Values(CountCase{INT_MIN, 1, 1}, CountCase{-5, 1, 1}, CountCase{0, 1, 1},
                                         CountCase{1, 1, 1}, CountCase{200, 200, 200},
                                         CountCase{257, 257, 257}, CountCase{258, 258, 258},
                                         CountCase{65537, 65537, 16385}, CountCase{65538, 65538, 16385},
                                         CountCase{16385, 16385, 16385}, CountCase{16386, 16386, 16385},
                                         CountCase{1048577, 1048577, 16385},
                                         CountCase{1048578, 1048577, 16385},
                                         CountCase{INT_MAX, 1048577, 16385}));

TEST(CellGrid, TheLargestTableHoldsTextsAtItsCorners) {
  // Counts include index 0, so the last indexes are one below kMaxColCount and kMaxRowCount, as
  // the two asserts pin down.
  SizedGrid grid(TCellGrid::kMaxColCount, TCellGrid::kMaxRowCount);
  const int32_t lastCol = TCellGrid::kMaxColCount - 1, lastRow = TCellGrid::kMaxRowCount - 1;
  ASSERT_EQ(lastCol, 16384);
  ASSERT_EQ(lastRow, 1048576);
  grid.SetCells(1, 1, u"A1");
  grid.SetCells(lastCol, 1, u"XFD1");
  grid.SetCells(1, lastRow, u"A1048576");
  grid.SetCells(lastCol, lastRow, u"XFD1048576");
  grid.SetCellValue(lastCol, lastRow, TSheetValueKind::Number, 42);
  // One past the last column or last row is outside the table, so these writes are dropped.
  grid.SetCells(lastCol + 1, lastRow, u"outside");
  grid.SetCells(lastCol, lastRow + 1, u"outside");
  EXPECT_EQ(grid.Cells(1, 1), u"A1");
  EXPECT_EQ(grid.Cells(lastCol, 1), u"XFD1");
  EXPECT_EQ(grid.Cells(1, lastRow), u"A1048576");
  EXPECT_EQ(grid.Cells(lastCol, lastRow), u"XFD1048576");
  EXPECT_EQ(grid.CellKind(lastCol, lastRow), TSheetValueKind::Number);
  EXPECT_EQ(grid.CellValue(lastCol, lastRow), 42);
  EXPECT_EQ(grid.Cells(lastCol - 1, lastRow), u"");
  EXPECT_EQ(grid.Cells(128, 30000), u"");
  // Columns that would share bits with a neighbour if a slot kept fewer.
  for (const int32_t col : {255, 256, 511, 512, 513, 8192, 16383}) grid.SetCells(col, 2, FromUtf8(std::to_string(col)));
  // VisitRowTexts is expected to report only the non-empty cells of the row, in ascending column
  // order.
  std::vector<int32_t> visited;
  grid.VisitRowTexts(2, [&](int32_t col, std::u16string_view text) {
    visited.push_back(col);
    EXPECT_EQ(Utf8(text), std::to_string(col));
  });
  EXPECT_EQ(visited, (std::vector<int32_t>{255, 256, 511, 512, 513, 8192, 16383}));
  // Only what was written is kept: a few short texts, not the rectangle.
  EXPECT_LT(grid.TextStorageLength(), 100u);
  // Shrinking each count by one drops only the last row and column. Column 16383 is still inside
  // the table with its text.
  grid.SetRowCount(lastRow);
  grid.SetColCount(lastCol);
  EXPECT_EQ(grid.Cells(1, 1), u"A1");
  EXPECT_EQ(grid.Cells(lastCol - 1, 2), u"16383");
  EXPECT_EQ(grid.Cells(1, lastRow - 1), u"");
}

TEST(CellGrid, CellsOutsideTheTableAreNeitherWrittenNorRead) {
  // The outside points are one past each edge, negative coordinates, and INT_MAX on both axes.
  SizedGrid grid(3, 2);
  Notices notices(grid);
  const std::vector<std::pair<int32_t, int32_t>> outside = {{3, 0}, {0, 2}, {-1, 0}, {0, -1}, {INT_MAX, INT_MAX}};
  for (const auto& [col, row] : outside) {
    grid.SetCells(col, row, u"lost");
    grid.SetFloats(col, row, 1.5);
    grid.SetCellFontColor(col, row, 0x0000FF);
    grid.SetCellComment(col, row, u"lost");
    grid.SetCellPicture(col, row, {{1, 2, 3}, pkPng, 4, 4});
    grid.MergeCells(col, row, 2, 2);
    // Every getter answers its default for an outside cell: an empty text, an empty style, no
    // picture and no block.
    EXPECT_EQ(grid.Cells(col, row), u"");
    EXPECT_EQ(grid.CellStyle(col, row), TCellStyle{});
    EXPECT_EQ(grid.CellPicture(col, row), nullptr);
    EXPECT_FALSE(grid.MergedBlock(col, row).has_value());
  }
  // Row 2 and column 3 are just outside a 3x2 table, and row -1 is negative. None of these
  // settings may be kept or reported.
  grid.SetRowHeights(2, 50);
  grid.SetColWidths(3, 50);
  grid.SetRowColor(-1, kWhite);
  grid.AddOutlineNode(2, 1);
  EXPECT_TRUE(notices.Told.empty());
  // Growing shows that nothing was kept out of sight.
  grid.SetColCount(5);
  // Growing makes the former outside cells and sizes real. They must read as empty and at the
  // defaults, which shows nothing was stored for them.
  grid.SetRowCount(4);
  EXPECT_EQ(grid.Cells(3, 0), u"");
  EXPECT_EQ(grid.Cells(0, 2), u"");
  EXPECT_EQ(grid.RowHeights(2), grid.DefaultRowHeight());
  EXPECT_EQ(grid.ColWidths(3), grid.DefaultColWidth());
}

TEST(CellGrid, ShrinkingDropsWhatFallsOutside) {
  // Cell (c,r) holds the decimal text of c*10+r, so (5,5) reads "55".
  SizedGrid grid(10, 10);
  for (int32_t c = 0; c < 10; ++c) {
    for (int32_t r = 0; r < 10; ++r) grid.SetCells(c, r, FromUtf8(std::to_string(c * 10 + r)));
  }
  grid.SetInts(8, 1, 7);
  grid.SetCellFontColor(1, 8, 0x00FF00);
  grid.SetCellComment(8, 8, u"note");
  grid.SetCellPicture(7, 2, {{1}, pkJpeg, 10, 10});
  grid.SetRowHeights(9, 40);
  grid.SetColWidths(9, 40);
  grid.SetRowColor(9, kWhite);
  grid.MergeCells(4, 4, 4, 4);  // E5:H8, cut back to E5:F6
  grid.MergeCells(5, 0, 2, 1);  // F1:G1 cut back to one cell: gone
  grid.MergeCells(1, 1, 2, 2);  // inside: kept
  // An outline node is a first row and a row count. The node at 3 covering 5 rows is cut to 3 rows
  // by 6 rows, and the node starting at row 8 falls outside and is dropped.
  grid.AddOutlineNode(3, 5);
  grid.AddOutlineNode(8, 2);
  // Rows 5 to 8 are selected, and only row 5 remains inside 6 rows.
  grid.SelectRows(5, 4);

  grid.SetColCount(6);
  grid.SetRowCount(6);
  // Blocks are listed in position order, not the order they were merged: {1,1} comes first
  // although it was merged last.
  EXPECT_EQ(grid.MergedBlocks(), (std::vector<TCellBlock>{{1, 1, 2, 2}, {4, 4, 2, 2}}));
  EXPECT_EQ(grid.OutlineNodes(), (std::vector<TOutlineNode>{{3, 3}}));
  EXPECT_EQ(grid.SelectedRowCount(), 1);
  EXPECT_EQ(grid.GetSelectedRow(0), 5);

  // Growing back does not restore what was dropped. Inside cells keep their texts, and everything
  // in column or row 6 to 9 is empty or at its default.
  grid.SetColCount(10);
  grid.SetRowCount(10);
  EXPECT_EQ(grid.Cells(5, 5), u"55");
  EXPECT_EQ(grid.Cells(0, 0), u"0");
  for (int32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(grid.Cells(6, i), u"") << i;
    EXPECT_EQ(grid.Cells(i, 6), u"") << i;
  }
  EXPECT_EQ(grid.CellValueKind(8, 1), vkText);
  EXPECT_EQ(grid.CellStyle(1, 8), TCellStyle{});
  EXPECT_EQ(grid.CellComment(8, 8), u"");
  EXPECT_EQ(grid.CellPicture(7, 2), nullptr);
  EXPECT_EQ(grid.RowHeights(9), grid.DefaultRowHeight());
  EXPECT_EQ(grid.ColWidths(9), grid.DefaultColWidth());
  EXPECT_EQ(grid.RowStyle(9), TRowStyle{});
  EXPECT_EQ(grid.MergedBlocks().size(), 2u);
}

TEST(CellGrid, ShrinkingBelowTheSelectionSelectsNothing) {
  // Both selected rows, 7 and 8, lie past 5 rows, so nothing is left selected.
  SizedGrid grid(2, 10);
  grid.SelectRows(7, 2);
  grid.SetRowCount(5);
  EXPECT_EQ(grid.SelectedRowCount(), 0);
  EXPECT_EQ(grid.GetSelectedRow(0), -1);
}

TEST(CellGrid, FixedAndFooterCountsStayBelowTheCounts) {
  // Each fixed count is clamped on its own to between 0 and its total minus one. Footers of 20 on
  // 10 rows become 9, and right columns of 4 on 4 columns become 3.
  SizedGrid grid(4, 10);
  grid.SetFixedRows(3);
  grid.SetFixedFooters(20);
  grid.SetFixedCols(-2);
  grid.SetFixedRightCols(4);
  EXPECT_EQ(grid.FixedRows(), 3);
  EXPECT_EQ(grid.FixedFooters(), 9);
  EXPECT_EQ(grid.FixedCols(), 0);
  EXPECT_EQ(grid.FixedRightCols(), 3);
  // Shrinking re-clamps them: with 2 rows, both fixed rows and footers become 1, and with 1
  // column, the right columns become 0.
  grid.SetRowCount(2);
  grid.SetColCount(1);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.FixedFooters(), 1);
  EXPECT_EQ(grid.FixedRightCols(), 0);
}

TEST(CellGrid, SizesFollowTheDefaultUntilSetTheirOwn) {
  // A negative width is stored as 0. A size set explicitly keeps its value when the default
  // changes later, and column 0 keeps its own width of 10.
  SizedGrid grid(5, 5);
  grid.SetDefaultRowHeight(17);
  grid.SetDefaultColWidth(64);
  grid.SetRowHeights(2, 40);
  grid.SetColWidths(3, -8);
  EXPECT_EQ(grid.RowHeights(1), 17);
  EXPECT_EQ(grid.RowHeights(2), 40);
  EXPECT_EQ(grid.ColWidths(3), 0);
  EXPECT_EQ(grid.ColWidths(0), 10);
  grid.SetDefaultColWidth(20);
  EXPECT_EQ(grid.ColWidths(4), 20);
  EXPECT_EQ(grid.ColWidths(3), 0);
  grid.SetDefaultRowHeight(-1);
  EXPECT_EQ(grid.DefaultRowHeight(), 0);
}

TEST(CellGrid, SettingsReadBack) {
  TCellGrid grid(UsEnglishLocaleSettings());
  grid.SetXYOffset({1, 2});
  grid.SetFloatingFooterVisible(true);
  grid.SetPrintOrientation(poLandscape);
  grid.SetDefaultVerticalAlignment(vaBottom);
  EXPECT_EQ(grid.XYOffset(), (TGridPoint{1, 2}));
  EXPECT_TRUE(grid.FloatingFooterVisible());
  EXPECT_EQ(grid.PrintOrientation(), poLandscape);
  EXPECT_EQ(grid.DefaultVerticalAlignment(), vaBottom);
}

// --- Merged blocks ----------------------------------------------------------

TEST(CellGrid, MergedBlockOverTextsKeepsEachCellsText) {
  // Each cell of the future block gets a text derived from its position, such as "32" for column
  // 3, row 2.
  SizedGrid grid(5, 5);
  for (int32_t c = 2; c <= 3; ++c) {
    for (int32_t r = 2; r <= 3; ++r) grid.SetCells(c, r, FromUtf8(std::to_string(c) + std::to_string(r)));
  }
  grid.MergeCells(2, 2, 2, 2);
  const TCellBlock block{2, 2, 2, 2};
  for (int32_t c = 0; c < 5; ++c) {
    for (int32_t r = 0; r < 5; ++r) {
      const bool inside = 2 <= c && c <= 3 && 2 <= r && r <= 3;
      // Every cell inside the 2x2 block reports the whole block, and every cell outside reports
      // nullopt.
      EXPECT_EQ(grid.MergedBlock(c, r), inside ? std::optional(block) : std::nullopt) << c << "," << r;
    }
  }
  // Merging keeps the texts of covered cells, not just the top-left one.
  EXPECT_EQ(grid.Cells(2, 2), u"22");
  EXPECT_EQ(grid.Cells(3, 2), u"32");
  EXPECT_EQ(grid.Cells(3, 3), u"33");
}

struct MergeCase {
  const char* name;
  // Each entry is Col, Row, ColSpan, RowSpan, passed to MergeCells in that order.
  std::vector<TCellBlock> merges;  // (col, row, colSpan, rowSpan) in order
  std::vector<TCellBlock> blocks;  // MergedBlocks() afterwards
};

class MergeTest : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeTest, LeavesTheseBlocks) {
  // Merges are applied in list order, so a later block may replace an earlier one.
  SizedGrid grid(10, 10);
  for (const TCellBlock& m : GetParam().merges) grid.MergeCells(m.Col, m.Row, m.ColSpan, m.RowSpan);
  EXPECT_EQ(grid.MergedBlocks(), GetParam().blocks);
}

// In a 10x10 table, {8,7,5,9} is cut to a span of 10-8=2 columns and 10-7=3 rows, while {9,9,4,4}
// shrinks to one cell and is dropped. {0,0,10,7} covers rows 0 to 6, which removes the first two
// blocks, but {0,8,2,2} starts at row 8 and stays. Blocks that only touch, as in NeighboursStay,
// coexist.
INSTANTIATE_TEST_SUITE_P(
    Merges, MergeTest,
    testing::Values(
        MergeCase{"OneCellMergesNothing", {{1, 1, 1, 1}}, {}},
        MergeCase{"SpanBelowOneMergesNothing", {{1, 1, 0, 3}, {1, 1, 3, -1}}, {}},
        MergeCase{"CutBackToTheTable", {{8, 7, 5, 9}}, {{8, 7, 2, 3}}},
        MergeCase{"CutBackToOneCell", {{9, 9, 4, 4}}, {}},
        MergeCase{"OverlapReplaces", {{1, 1, 3, 3}, {3, 3, 2, 2}}, {{3, 3, 2, 2}}},
        MergeCase{"OneBlockReplacesSeveral", {{1, 1, 2, 1}, {5, 5, 1, 2}, {0, 8, 2, 2}, {0, 0, 10, 7}},
                  {{0, 0, 10, 7}, {0, 8, 2, 2}}},
        MergeCase{"NeighboursStay", {{1, 1, 2, 2}, {3, 1, 2, 2}, {1, 3, 4, 1}},
                  {{1, 1, 2, 2}, {3, 1, 2, 2}, {1, 3, 4, 1}}},
        MergeCase{"SameBlockTwice", {{2, 2, 2, 2}, {2, 2, 2, 2}}, {{2, 2, 2, 2}}}),
    [](const testing::TestParamInfo<MergeCase>& instance) { return instance.param.name; });

TEST(CellGrid, UnmergeByAnyCellOfTheBlock) {
  // (0,0) is outside the block, so unmerging there changes nothing. (3,2) is the block's
  // bottom-right cell and removes it.
  SizedGrid grid(5, 5);
  grid.MergeCells(1, 1, 3, 2);
  grid.UnmergeCells(0, 0);
  EXPECT_EQ(grid.MergedBlocks().size(), 1u);
  grid.UnmergeCells(3, 2);
  EXPECT_TRUE(grid.MergedBlocks().empty());
  EXPECT_FALSE(grid.MergedBlock(1, 1).has_value());
}

TEST(CellGrid, AWholeTableBlock) {
  // INT_MAX spans are cut back to the whole table without overflow, and both far corners and cells
  // in between report the block.
  SizedGrid grid(TCellGrid::kMaxColCount, TCellGrid::kMaxRowCount);
  grid.MergeCells(0, 0, INT_MAX, INT_MAX);
  const TCellBlock all{0, 0, TCellGrid::kMaxColCount, TCellGrid::kMaxRowCount};
  EXPECT_EQ(grid.MergedBlock(16384, 1048576), all);
  EXPECT_EQ(grid.MergedBlock(256, 65536), all);
  EXPECT_EQ(grid.MergedBlock(128, 3), all);
  // The small block overlaps the whole-table block, and the overlap rule removes the larger one.
  grid.MergeCells(10, 10, 2, 2);  // replaces it
  EXPECT_FALSE(grid.MergedBlock(128, 3).has_value());
}

// --- Typed values -------------------------------------------------------------

enum class Locale { UsEnglish, German };

// value is given to the setter that matches kind. text is the display string expected under the
// chosen locale.
struct TypedCase {
  const char* name;
  Locale locale;
  double value;
  TCellValueKind kind;
  const char* text;
};

class TypedValueTest : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedValueTest, ShowsWhatAUserSees) {
  // The cell holds text first, so the typed write must replace it. Writing text again resets the
  // kind to vkText and CellNumber to 0.
  const TypedCase& c = GetParam();
  TCellGrid grid(c.locale == Locale::German ? GermanSettings() : UsEnglishLocaleSettings());
  grid.SetCells(1, 0, u"was a text");
  switch (c.kind) {
    // The integer case uses -2147483648, the lowest int32_t, which is exactly representable as a
    // double.
    case vkInteger: grid.SetInts(1, 0, static_cast<int32_t>(c.value)); break;
    case vkFloat: grid.SetFloats(1, 0, c.value); break;
    case vkDate: grid.SetDates(1, 0, c.value); break;
    case vkTime: grid.SetTimes(1, 0, c.value); break;
    case vkText: FAIL();
  }
  EXPECT_EQ(Utf8(grid.Cells(1, 0)), c.text);
  EXPECT_EQ(grid.CellValueKind(1, 0), c.kind);
  EXPECT_EQ(grid.CellNumber(1, 0), c.value);
  grid.SetCells(1, 0, u"text again");
  EXPECT_EQ(grid.CellValueKind(1, 0), vkText);
  EXPECT_EQ(grid.CellNumber(1, 0), 0);
}

// 0.1+0.2 must display "0.3", not its full binary expansion. Dates drop the fractional day: serial
// 45000 reads 3/15/2023, -36522 reads 1/1/1800, and 1e7 lies past the calendar and is shown as a
// plain number. Times use only the fractional day: 0.75 is 18:00, and 27.9999 seconds rounds up to
// 20:39:28.
INSTANTIATE_TEST_SUITE_P(
    Values, TypedValueTest,
    testing::Values(
        TypedCase{"Integer", Locale::UsEnglish, 42, vkInteger, "42"},
        TypedCase{"NegativeInteger", Locale::German, -2147483648.0, vkInteger, "-2147483648"},
        TypedCase{"Float", Locale::UsEnglish, 1234.5, vkFloat, "1234.5"},
        TypedCase{"FloatGerman", Locale::German, 1234.5, vkFloat, "1234,5"},
        TypedCase{"FloatFifteenDigits", Locale::UsEnglish, 0.1 + 0.2, vkFloat, "0.3"},
        TypedCase{"FloatExponent", Locale::German, 1.5e-7, vkFloat, "1,5E-7"},
        TypedCase{"Date", Locale::UsEnglish, 45000, vkDate, "3/15/2023"},
        TypedCase{"DateGerman", Locale::German, 45000, vkDate, "15.03.2023"},
        TypedCase{"DateIgnoresTheTime", Locale::UsEnglish, 45000.75, vkDate, "3/15/2023"},
        TypedCase{"DateBeforeEighteenHundred", Locale::UsEnglish, -36522, vkDate, "1/1/1800"},
        TypedCase{"DateBeyondTheCalendar", Locale::UsEnglish, 1e7, vkDate, "10000000"},
        TypedCase{"Time", Locale::UsEnglish, 0.75, vkTime, "6:00:00 PM"},
        TypedCase{"TimeGerman", Locale::German, 0.75, vkTime, "18:00:00"},
        TypedCase{"TimeMorning", Locale::UsEnglish, 45000 + 9.5 / 24, vkTime, "9:30:00 AM"},
        TypedCase{"TimeRoundsToTheSecond", Locale::German, 20.0 / 24 + 39.0 / 1440 + 27.9999 / 86400,
                  vkTime, "20:39:28"}),
    [](const testing::TestParamInfo<TypedCase>& instance) { return instance.param.name; });

TEST(CellGrid, SameTypedValueAgainTellsNothing) {
  // A typed write that repeats both the number and the kind tells nothing. The same number with
  // another kind is a change.
  SizedGrid grid(2, 2);
  grid.SetFloats(1, 1, 2.5);
  Notices notices(grid);
  grid.SetFloats(1, 1, 2.5);
  EXPECT_TRUE(notices.Told.empty());
  grid.SetDates(1, 1, 2.5);  // same number, another kind
  EXPECT_EQ(notices.Told.size(), 1u);
}

// --- Properties, comments, outline nodes --------------------------------------

TEST(CellGrid, CellPropertiesReadBack) {
  // Sets every style field on one cell and checks each, then checks that a neighbour keeps the
  // default style.
  SizedGrid grid(3, 3);
  grid.SetCellFontColor(1, 1, 0x0000FF);
  grid.SetCellFontSize(1, 1, 14);
  grid.SetCellFontName(1, 1, u"Arial");
  grid.SetCellFontStyle(1, 1, fsBold | fsUnderline);
  grid.SetCellColor(1, 1, 0xCCFFFF);
  grid.SetCellRotation(1, 1, -45);
  grid.SetCellAlignment(1, 1, caRight);
  grid.SetCellReadOnly(1, 1, true);
  const TCellStyle& style = grid.CellStyle(1, 1);
  EXPECT_EQ(style.FontColor, 0x0000FF);
  EXPECT_EQ(style.FontSize, 14);
  EXPECT_EQ(style.FontName, u"Arial");
  EXPECT_EQ(style.FontStyle, fsBold | fsUnderline);
  EXPECT_EQ(style.Color, 0xCCFFFF);
  EXPECT_EQ(style.Rotation, -45);
  EXPECT_EQ(style.Alignment, caRight);
  EXPECT_TRUE(style.ReadOnly);
  // An unstyled cell equals a default TCellStyle, whose font color is kBlack.
  EXPECT_EQ(grid.CellStyle(2, 1), TCellStyle{});
  EXPECT_EQ(grid.CellStyle(2, 1).FontColor, kBlack);
}

TEST(CellGrid, RowPropertiesReadBack) {
  SizedGrid grid(3, 3);
  // TRowStyle holds an optional row color and an optional font color. Each setter fills only its
  // own field and leaves the other nullopt.
  grid.SetRowColor(1, 0xEEEEEE);
  grid.SetRowFontColor(2, 0x0000FF);
  EXPECT_EQ(grid.RowStyle(1), (TRowStyle{0xEEEEEE, std::nullopt}));
  EXPECT_EQ(grid.RowStyle(2), (TRowStyle{std::nullopt, 0x0000FF}));
  EXPECT_EQ(grid.RowStyle(0), TRowStyle{});
}

TEST(CellGrid, ACellHasOneCommentAtMost) {
  SizedGrid grid(3, 3);
  // A second comment replaces the first, and an empty comment removes it.
  grid.SetCellComment(1, 1, u"first");
  grid.SetCellComment(1, 1, u"second\nline");
  EXPECT_EQ(grid.CellComment(1, 1), u"second\nline");
  grid.SetCellComment(1, 1, u"");
  EXPECT_EQ(grid.CellComment(1, 1), u"");
}

TEST(CellGrid, OutlineNodesAreCutBackToTheTable) {
  // Node (8,5) runs past row 9 and is cut to 2 rows. Node (1,0) has no rows and is dropped.
  SizedGrid grid(2, 10);
  grid.AddOutlineNode(2, 3);
  grid.AddOutlineNode(8, 5);
  grid.AddOutlineNode(1, 0);
  EXPECT_EQ(grid.OutlineNodes(), (std::vector<TOutlineNode>{{2, 3}, {8, 2}}));
}

// --- Pictures ------------------------------------------------------------------

TEST(CellGrid, CellPicturesAreCreatedReplacedAndRemoved) {
  SizedGrid grid(4, 4);
  // Width and height are stored as given when non-negative.
  grid.SetCellPicture(1, 2, {{0x89, 'P', 'N', 'G'}, pkPng, 120, 80});
  ASSERT_NE(grid.CellPicture(1, 2), nullptr);
  EXPECT_EQ(*grid.CellPicture(1, 2), (TCellPicture{{0x89, 'P', 'N', 'G'}, pkPng, 120, 80}));
  EXPECT_EQ(grid.CellPicture(2, 1), nullptr);

  // Setting a picture on a cell that has one replaces it. The negative width -5 is stored as 0,
  // and the height 7 is kept.
  grid.SetCellPicture(1, 2, {{'B', 'M'}, pkBitmap, -5, 7});
  EXPECT_EQ(*grid.CellPicture(1, 2), (TCellPicture{{'B', 'M'}, pkBitmap, 0, 7}));

  grid.RemoveCellPicture(1, 2);
  EXPECT_EQ(grid.CellPicture(1, 2), nullptr);
  // Removing from a cell with no picture is harmless.
  grid.RemoveCellPicture(1, 2);  // nothing left to remove
}

// --- Clearing ---------------------------------------------------------------------

TEST(CellGrid, ClearAllEmptiesCellsAndKeepsTheLayout) {
  // Fills every kind of content, then checks which parts ClearAll resets and which it keeps.
  SizedGrid grid(5, 5);
  grid.SetFixedRows(1);
  grid.SetRowHeights(2, 33);
  grid.SelectRows(3, 1);
  grid.SetCells(1, 1, u"text");
  grid.SetTimes(2, 2, 0.5);
  grid.SetCellFontSize(1, 1, 20);
  grid.SetRowColor(1, kWhite);
  grid.SetCellComment(1, 1, u"note");
  grid.SetCellPicture(3, 3, {{1}, pkEmf, 1, 1});
  grid.MergeCells(1, 1, 2, 2);
  grid.AddOutlineNode(1, 2);

  // Content, styles, comments, pictures, blocks, outline nodes and text storage go to empty. The
  // counts, fixed rows, row heights and selection stay.
  grid.ClearAll();
  EXPECT_EQ(grid.Cells(1, 1), u"");
  EXPECT_EQ(grid.Cells(2, 2), u"");
  EXPECT_EQ(grid.CellValueKind(2, 2), vkText);
  EXPECT_EQ(grid.CellStyle(1, 1), TCellStyle{});
  EXPECT_EQ(grid.RowStyle(1), TRowStyle{});
  EXPECT_EQ(grid.CellComment(1, 1), u"");
  EXPECT_EQ(grid.CellPicture(3, 3), nullptr);
  EXPECT_TRUE(grid.MergedBlocks().empty());
  EXPECT_TRUE(grid.OutlineNodes().empty());
  EXPECT_EQ(grid.TextStorageLength(), 0u);
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.RowHeights(2), 33);
  EXPECT_EQ(grid.GetSelectedRow(0), 3);
}

// --- Selection ------------------------------------------------------------------------

struct SelectionCase {
  int32_t row;
  int32_t count;
  // The rows GetSelectedRow should return for indexes 0, 1, and so on. The index just past them,
  // and -1, must return -1.
  std::vector<int32_t> selected;  // GetSelectedRow(0), (1), ...
};

class SelectionTest : public testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionTest, SelectsTheRowsInTheTable) {
  SizedGrid grid(2, 10);
  // Rows 4 to 6 are selected first, so each case also checks that a new selection replaces the old
  // one rather than adding to it.
  grid.SelectRows(4, 3);  // replaced by what follows
  grid.SelectRows(GetParam().row, GetParam().count);
  const std::vector<int32_t>& selected = GetParam().selected;
  EXPECT_EQ(grid.SelectedRowCount(), static_cast<int32_t>(selected.size()));
  for (size_t i = 0; i < selected.size(); ++i) EXPECT_EQ(grid.GetSelectedRow(static_cast<int32_t>(i)), selected[i]);
  EXPECT_EQ(grid.GetSelectedRow(static_cast<int32_t>(selected.size())), -1);
  EXPECT_EQ(grid.GetSelectedRow(-1), -1);
}

// Selections are cut to rows 0 to 9: {8,5} keeps 8 and 9, {-2,4} keeps 0 and 1, {5,INT_MAX} keeps
// 5 to 9 without overflow, and a count of 0 or less, or a start at row 10 or later, selects
// nothing.
INSTANTIATE_TEST_SUITE_P(Selections, SelectionTest,
                         testing::Values(SelectionCase{2, 1, {2}}, SelectionCase{0, 2, {0, 1}},
                                         SelectionCase{9, 1, {9}}, SelectionCase{8, 5, {8, 9}},
                                         SelectionCase{-2, 4, {0, 1}}, SelectionCase{10, 1, {}},
                                         SelectionCase{3, 0, {}}, SelectionCase{3, -1, {}},
                                         SelectionCase{INT_MAX, INT_MAX, {}}, SelectionCase{5, INT_MAX, {5, 6, 7, 8, 9}}));

TEST(CellGrid, ExportWalkSelectsEachDataRowInTurn) {
  // Walks rows 2 to 5 one at a time. Each SelectRows replaces the last, ending on row 5.
  SizedGrid grid(3, 6);
  for (int32_t r = 2; r < grid.RowCount(); ++r) {
    grid.SelectRows(r, 1);
    EXPECT_EQ(grid.GetSelectedRow(0), r);
  }
  EXPECT_EQ(grid.GetSelectedRow(0), 5);
}

// --- Change notices ------------------------------------------------------------------

TEST(CellGrid, EachChangeOutsideABatchTellsOnce) {
  // Outside a batch, each call that changes something gives exactly one notice, flagged by what it
  // changed: content, layout or selection.
  SizedGrid grid(4, 4);
  Notices notices(grid);
  grid.SetCells(1, 1, u"a");
  grid.SetRowCount(6);
  grid.SelectRows(2, 1);
  grid.MergeCells(1, 1, 2, 2);
  EXPECT_EQ(notices.Told, (std::vector<TGridChanges>{gcContent, gcLayout, gcSelection, gcContent}));
}

TEST(CellGrid, WhatChangesNothingTellsNothing) {
  // The setup is done before Notices is attached, so the calls that follow repeat states the grid
  // already has.
  SizedGrid grid(4, 4);
  grid.SetCells(1, 1, u"a");
  grid.SetCellFontColor(1, 1, 0xFF);
  grid.MergeCells(1, 1, 2, 2);
  grid.SelectRows(2, 1);
  Notices notices(grid);
  grid.SetCells(2, 2, u"");  // empty on empty
  grid.SetCells(1, 1, u"a");
  grid.SetCellFontColor(1, 1, 0xFF);
  grid.SetCellFontColor(3, 3, kBlack);  // the default
  grid.MergeCells(1, 1, 2, 2);
  grid.SelectRows(2, 1);
  grid.SetRowCount(4);
  // The first SetColCount(INT_MAX) grows 4 columns to 16385 and is the one change. The second asks
  // for the same clamped count and tells nothing.
  grid.SetColCount(INT_MAX);
  grid.SetColCount(INT_MAX);
  grid.SetFixedRows(0);
  grid.SetXYOffset({0, 0});
  grid.RemoveCellPicture(1, 1);
  // (0,0) lies outside the block at (1,1), so there is nothing to unmerge.
  grid.UnmergeCells(0, 0);
  grid.SetCellComment(1, 1, u"");
  EXPECT_EQ(notices.Told, (std::vector<TGridChanges>{gcLayout}));  // the first SetColCount only
}

TEST(CellGrid, ABatchTellsOnceAtItsEnd) {
  SizedGrid grid(4, 4);
  Notices notices(grid);
  grid.BeginUpdate();
  // Batches nest: only the outermost EndUpdate ends the batch and gives one notice that combines
  // all the flags.
  grid.BeginUpdate();  // nested
  grid.SetCells(1, 1, u"a");
  grid.SetRowCount(100);
  grid.EndUpdate();
  grid.SetCells(1, 2, u"b");
  EXPECT_TRUE(notices.Told.empty());
  EXPECT_TRUE(grid.Updating());
  grid.EndUpdate();
  EXPECT_EQ(notices.Told, (std::vector<TGridChanges>{gcContent | gcLayout}));
  EXPECT_FALSE(grid.Updating());
  // An EndUpdate with no batch open gives no notice and does not stop later changes from telling
  // at once.
  grid.EndUpdate();  // unmatched: nothing happens
  EXPECT_EQ(notices.Told.size(), 1u);
  grid.SetCells(1, 3, u"c");  // outside a batch again
  EXPECT_EQ(notices.Told.size(), 2u);
}

TEST(CellGrid, ABatchThatChangedNothingTellsNothing) {
  // Writing empty texts on empty cells changes nothing, so ending the batch tells nothing.
  SizedGrid grid(4, 4);
  Notices notices(grid);
  grid.BeginUpdate();
  for (int32_t c = 0; c < 4; ++c) {
    for (int32_t r = 0; r < 4; ++r) grid.SetCells(c, r, u"");
  }
  grid.EndUpdate();
  EXPECT_TRUE(notices.Told.empty());
}

TEST(CellGrid, ScopedBatchEndsAlsoOnAnException) {
  SizedGrid grid(4, 4);
  Notices notices(grid);
  try {
    // TCellGridUpdate opens a batch for its lifetime. Its destructor ends the batch while the
    // exception unwinds, so one notice is still given and the write before the throw is kept.
    TCellGridUpdate update(grid);
    grid.SetCells(1, 1, u"written before the failure");
    throw std::runtime_error("import failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(grid.Updating());
  EXPECT_EQ(notices.Told, (std::vector<TGridChanges>{gcContent}));
  EXPECT_EQ(grid.Cells(1, 1), u"written before the failure");
}

}  // namespace
}  // namespace tabulon
