// The grid import at both ends of a sheet's size: the last row and column
// of the largest sheet land in place, cells and pictures past what the
// source's sheet holds (or past any sheet, for a source claiming more) are
// left out cleanly, an .xls-sized source gives the grid it always gave, and
// no import walks the whole rectangle of a tall and wide sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gridio/CellGrid.h"
#include "gridio/SheetImport.h"
#include "tests/gridio/FakeSheetSource.h"

namespace tabulon {
namespace {

using fake::TFakeSheetSource;

// The window's import: the grid is not cleared first.
TSheetImportSettings WindowSettings() {
  TSheetImportSettings settings;
  settings.Options.ImportClearCells = false;
  return settings;
}

struct TText {
  int32_t Row;
  int32_t Col;
  std::u16string Text;
};

struct TLimitCase {
  const char* Name;
  int32_t Rows;  // the source's RowLimit and ColumnLimit
  int32_t Columns;
  std::vector<TText> Texts;
  std::optional<int32_t> ReportedLastRow, ReportedLastColumn;
  int32_t RowCount;  // the grid's, after the import
  int32_t ColCount;
  // Texts in the grid afterwards (grid column = sheet column, likewise rows).
  std::vector<TText> Shown;
};

std::vector<TLimitCase> LimitCases() {
  constexpr int32_t kRows = kMaxSheetRows, kCols = kMaxSheetColumns;
  return {
      {"last_row", kRows, kCols, {{1, 1, u"A1"}, {1048576, 2, u"B1048576"}}, {}, {}, 1048577, 3,
       {{1, 1, u"A1"}, {1048576, 2, u"B1048576"}}},
      {"last_column", kRows, kCols, {{1, 1, u"A1"}, {3, 16384, u"XFD3"}}, {}, {}, 4, 16385,
       {{1, 1, u"A1"}, {3, 16384, u"XFD3"}}},
      // One cell at the bottom, one at the right: 17 billion cells of
      // rectangle, of which two hold anything.
      {"last_row_and_last_column", kRows, kCols, {{1, 16384, u"XFD1"}, {1048576, 1, u"A1048576"}}, {}, {},
       1048577, 16385, {{1, 16384, u"XFD1"}, {1048576, 1, u"A1048576"}}},
      // A source reporting cells past its own sheet: held to the sheet.
      {"cells_past_the_sheet", kRows, kCols,
       {{1048576, 16384, u"last"}, {1048577, 1, u"beyond"}, {1, 16385, u"beyond"}}, 1048577, 16385, 1048577,
       16385, {{1048576, 16384, u"last"}}},
      // A source claiming a sheet larger than any: held to the largest.
      {"sheet_larger_than_any", 5000000, 100000,
       {{1, 16384, u"XFD1"}, {1, 20000, u"beyond"}, {1048576, 1, u"A1048576"}, {2000000, 1, u"beyond"}}, {},
       {}, 1048577, 16385, {{1, 16384, u"XFD1"}, {1048576, 1, u"A1048576"}}},
      {"sheet_of_no_cell", 0, -1, {{1, 1, u"A1"}}, {}, {}, 1, 1, {}},
      // An .xls sheet: 65,536 x 256, whatever the source reports.
      {"xls_sheet", 65536, 256, {{65536, 256, u"IV65536"}, {70000, 1, u"beyond"}, {1, 300, u"beyond"}}, {}, {},
       65537, 257, {{65536, 256, u"IV65536"}}},
      {"xls_sheet_reporting_more", 65536, 256, {{65536, 256, u"IV65536"}}, INT_MAX, INT_MAX, 65537, 257,
       {{65536, 256, u"IV65536"}}},
  };
}

class SheetLimits : public testing::TestWithParam<TLimitCase> {};

TEST_P(SheetLimits, LastCellInPlaceNothingBeyond) {
  const TLimitCase& c = GetParam();
  TFakeSheetSource source;
  source.Rows = c.Rows;
  source.Columns = c.Columns;
  for (const TText& text : c.Texts) source.Texts[{text.Row, text.Col}] = text.Text;
  source.ReportedLastRow = c.ReportedLastRow;
  source.ReportedLastColumn = c.ReportedLastColumn;
  TCellGrid grid(UsEnglishLocaleSettings());
  ImportSheet(source, grid, WindowSettings());

  EXPECT_EQ(grid.RowCount(), c.RowCount);
  EXPECT_EQ(grid.ColCount(), c.ColCount);
  size_t shownUnits = 0;
  for (const TText& text : c.Shown) {
    EXPECT_EQ(grid.Cells(text.Col, text.Row), text.Text) << text.Col << "," << text.Row;
    EXPECT_EQ(grid.CellKind(text.Col, text.Row), TSheetValueKind::Text);
    shownUnits += text.Text.size();
  }
  // Nothing else was written, and nothing past the sheet was read.
  EXPECT_EQ(grid.TextStorageLength(), shownUnits);
  EXPECT_LE(source.MaxRowRead, std::clamp(c.Rows, 0, kMaxSheetRows));
  EXPECT_LE(source.MaxColumnRead, std::clamp(c.Columns, 0, kMaxSheetColumns));
  // Cells are read up to each row's last, not across the rectangle.
  EXPECT_LE(source.CellReads, int64_t{2} * grid.RowCount() + grid.ColCount());
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetLimits, testing::ValuesIn(LimitCases()),
                         [](const auto& instance) { return std::string(instance.param.Name); });

// Writing the empty cells past a row's last at once leaves the grid as
// writing them one by one does: texts, values and typed values of the old
// grid inside the sheet's area are emptied, those outside it kept.
TEST(SheetLimits, EmptyCellsPastARowsLastAreWrittenAsOneByOne) {
  const auto import = [](bool tellsRowEnds, bool typed) {
    TFakeSheetSource source;
    source.Texts = {{{1, 1}, u"A1"}, {{1, 6}, u"F1"}, {{2, 2}, u"B2"}, {{4, 1}, u"A4"}};
    source.TellsRowEnds = tellsRowEnds;
    auto grid = std::make_unique<TCellGrid>(UsEnglishLocaleSettings());
    grid->SetColCount(10);
    grid->SetRowCount(7);
    for (int32_t row = 0; row < 7; ++row) {
      for (int32_t col = 0; col < 10; ++col) {
        if ((row + col) % 2 == 0) {
          grid->SetCells(col, row, u"old");
          grid->SetCellValue(col, row, TSheetValueKind::Number, row * 10 + col);
        } else if (typed) {
          grid->SetInts(col, row, row * 10 + col);
        }
      }
    }
    TSheetImportSettings settings = WindowSettings();
    settings.Options.ImportCellSizes = false;
    ImportSheet(source, *grid, settings);
    return std::make_pair(std::move(grid), source.CellReads);
  };
  for (const bool typed : {false, true}) {
    const auto [walked, walkedReads] = import(false, typed);
    const auto [skipped, skippedReads] = import(true, typed);
    EXPECT_EQ(walkedReads, 4 * 6);
    EXPECT_EQ(skippedReads, 6 + 2 + 0 + 1);
    ASSERT_EQ(skipped->RowCount(), walked->RowCount());
    ASSERT_EQ(skipped->ColCount(), walked->ColCount());
    for (int32_t row = 0; row < walked->RowCount(); ++row) {
      for (int32_t col = 0; col < walked->ColCount(); ++col) {
        SCOPED_TRACE(testing::Message() << "typed " << typed << " cell " << col << "," << row);
        EXPECT_EQ(skipped->Cells(col, row), walked->Cells(col, row));
        EXPECT_EQ(skipped->CellKind(col, row), walked->CellKind(col, row));
        EXPECT_EQ(skipped->CellValue(col, row), walked->CellValue(col, row));
        EXPECT_EQ(skipped->CellValueKind(col, row), walked->CellValueKind(col, row));
      }
    }
    // The sheet's area (rows 1-4, columns 1-6) was written; row 0 and
    // column 0 kept their old texts.
    EXPECT_EQ(skipped->Cells(3, 1), u"");
    EXPECT_EQ(skipped->Cells(5, 3), u"");
    EXPECT_EQ(skipped->Cells(0, 2), u"old");
    EXPECT_EQ(skipped->Cells(2, 0), u"old");
  }
}

// Merged ranges at the far ends of the largest sheet.
TEST(SheetLimits, MergedRangesAtTheLastRowAndColumn) {
  TFakeSheetSource tall;
  tall.Texts = {{{1048575, 1}, u"bottom"}, {{1, 2}, u"B1"}};
  tall.Merged = {{1, 1048575, 2, 1048576}};
  tall.ReportedLastRow = 1048576;
  TCellGrid grid(UsEnglishLocaleSettings());
  ImportSheet(tall, grid, WindowSettings());
  EXPECT_EQ(grid.RowCount(), 1048577);
  EXPECT_EQ(grid.MergedBlock(2, 1048576), (TCellBlock{1, 1048575, 2, 2}));
  EXPECT_EQ(grid.Cells(1, 1048575), u"bottom");

  TFakeSheetSource wide;
  wide.Texts = {{{2, 16383}, u"right"}, {{3, 1}, u"A3"}};
  wide.Merged = {{16383, 2, 16384, 3}};
  wide.ReportedLastColumn = 16384;
  ImportSheet(wide, grid, WindowSettings());
  EXPECT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.ColCount(), 16385);
  EXPECT_EQ(grid.MergedBlock(16384, 3), (TCellBlock{16383, 2, 2, 2}));
  EXPECT_EQ(grid.Cells(16383, 2), u"right");
}

struct TPictureLimitCase {
  const char* Name;
  int32_t Rows;  // the source's RowLimit and ColumnLimit
  int32_t Columns;
  TPictureAnchor Anchor;
  int32_t RowCount;  // the grid's, after the import
  int32_t ColCount;
  int32_t GridCol;  // where the cell picture lands
  int32_t GridRow;
};

class PictureLimits : public testing::TestWithParam<TPictureLimitCase> {};

TEST_P(PictureLimits, PictureAtTheSheetsEnd) {
  const TPictureLimitCase& c = GetParam();
  TFakeSheetSource source;
  source.Rows = c.Rows;
  source.Columns = c.Columns;
  source.Texts = {{{1, 1}, u"A1"}};
  source.Pictures = {{TSheetPictureKind::Png, {1, 2, 3}, c.Anchor}};
  TCellGrid grid(UsEnglishLocaleSettings());
  ImportSheet(source, grid, WindowSettings());
  EXPECT_EQ(grid.RowCount(), c.RowCount);
  EXPECT_EQ(grid.ColCount(), c.ColCount);
  const TCellPicture* picture = grid.CellPicture(c.GridCol, c.GridRow);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Bytes, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(grid.Cells(1, 1), u"A1");
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, PictureLimits,
    testing::Values(
        TPictureLimitCase{"last_cell_of_the_largest_sheet", kMaxSheetRows, kMaxSheetColumns,
                          {16384, 0, 1048576, 0, 16384, 1023, 1048576, 255}, 1048577, 16385, 16384, 1048576},
        TPictureLimitCase{"beyond_the_largest_sheet", 5000000, 100000,
                          {20000, 0, 2000000, 0, 20001, 1023, 2000001, 255}, 1048577, 16385, 16384, 1048576},
        // An .xls sheet clamps the same anchors to its last cell.
        TPictureLimitCase{"last_cell_of_an_xls_sheet", 65536, 256,
                          {16384, 0, 1048576, 0, 16384, 1023, 1048576, 255}, 65537, 257, 256, 65536}),
    [](const auto& instance) { return std::string(instance.param.Name); });

}  // namespace
}  // namespace tabulon
