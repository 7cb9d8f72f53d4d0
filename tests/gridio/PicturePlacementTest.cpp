// Where a sheet's picture goes in the grid and the size it is drawn at:
// start cell, spans, growing the grid, the skip rules, and the pixel
// arithmetic with its rounding and zoom.
#include "gridio/PicturePlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tabulon {
namespace {

// Col1, Dx1, Row1, Dy1, Col2, Dx2, Row2, Dy2 (1-based).
TPictureAnchor Anchor(int32_t col1, int32_t dx1, int32_t row1, int32_t dy1, int32_t col2,
                      int32_t dx2, int32_t row2, int32_t dy2) {
  return {col1, dx1, row1, dy1, col2, dx2, row2, dy2};
}

// An .xls sheet, the largest sheet any source holds.
constexpr TPictureSheet kXlsSheet{.Columns = 256, .Rows = 65536};
constexpr TPictureSheet kLargestSheet{.Columns = 16384, .Rows = 1048576};

// The window's grid before any import, and after one of A1:C10.
constexpr TPictureGridCounts kFreshGrid{.ColCount = 8, .RowCount = 1};
constexpr TPictureGridCounts kTextGrid{.ColCount = 4, .RowCount = 11};

struct TPlacementCase {
  const char* Name;
  TPictureAnchor Anchor;
  TPictureGridMapping Mapping;
  TPictureGridCounts Counts;
  TPicturePlacement Expected;
  TPictureSheet Sheet = kXlsSheet;
};

TPicturePlacement Placed(int32_t colCount, int32_t rowCount, int32_t col, int32_t row,
                         int32_t colSpan, int32_t rowSpan) {
  return {colCount, rowCount, true, col, row, colSpan, rowSpan};
}
TPicturePlacement Skipped(int32_t colCount, int32_t rowCount) { return {colCount, rowCount}; }

std::vector<TPlacementCase> PlacementCases() {
  const TPictureGridMapping window;
  const TPictureGridMapping fixedSize{.AutoResizeGrid = false};
  return {
      {"b3_d8", Anchor(2, 0, 3, 0, 4, 0, 8, 0), window, kFreshGrid, Placed(8, 10, 2, 3, 3, 6)},
      {"b3_d8_below_texts", Anchor(2, 0, 3, 0, 4, 0, 8, 0), window, kTextGrid,
       Placed(6, 11, 2, 3, 3, 6)},
      {"one_cell", Anchor(1, 0, 1, 0, 1, 1023, 1, 255), window, kTextGrid,
       Placed(4, 11, 1, 1, 1, 1)},
      {"dx1_at_the_middle_stays", Anchor(2, 512, 3, 0, 4, 0, 8, 0), window, kTextGrid,
       Placed(6, 11, 2, 3, 3, 6)},
      {"dx1_past_the_middle_moves_right", Anchor(2, 513, 3, 0, 4, 0, 8, 0), window, kTextGrid,
       Placed(6, 11, 3, 3, 2, 6)},
      {"dy1_at_the_middle_stays", Anchor(2, 0, 3, 127, 4, 0, 8, 0), window, kTextGrid,
       Placed(6, 11, 2, 3, 3, 6)},
      {"dy1_past_the_middle_moves_down", Anchor(2, 0, 3, 128, 4, 0, 8, 0), window, kTextGrid,
       Placed(6, 11, 2, 4, 3, 5)},
      {"past_the_middle_of_a_one_column_span", Anchor(2, 600, 3, 0, 2, 900, 8, 0), window,
       kFreshGrid, Skipped(8, 1)},
      {"past_the_middle_of_a_one_row_span", Anchor(2, 0, 3, 200, 4, 0, 3, 250), window,
       kFreshGrid, Skipped(8, 1)},
      {"last_column_before_first", Anchor(5, 0, 3, 0, 2, 0, 8, 0), window, kFreshGrid,
       Skipped(8, 1)},
      {"last_row_before_first", Anchor(2, 0, 9, 0, 4, 0, 3, 0), window, kFreshGrid,
       Skipped(8, 1)},
      // Clamped to the sheet: the grid never grows beyond 257 columns and
      // 65,537 rows.
      {"columns_beyond_the_sheet", Anchor(300, 0, 1, 0, 400, 0, 2, 0), window, kFreshGrid,
       Placed(257, 4, 256, 1, 1, 2)},
      {"last_row_of_the_sheet", Anchor(1, 0, 65535, 0, 2, 0, 65536, 0), window, kFreshGrid,
       Placed(8, 65537, 1, 65535, 2, 2)},
      {"rows_beyond_the_sheet", Anchor(1, 0, 70000, 0, 2, 0, 80000, 0), window, kFreshGrid,
       Placed(8, 65537, 1, 65536, 2, 1)},
      {"zero_and_negative_cells", Anchor(0, 0, -5, 0, 1, 0, 0, 0), window, kFreshGrid,
       Placed(8, 3, 1, 1, 1, 1)},
      {"past_the_middle_of_the_last_column", Anchor(256, 700, 1, 0, 256, 0, 1, 0), window,
       kFreshGrid, Skipped(8, 1)},
      // Sheet rows and columns before the imported ones: the grid grows,
      // the picture is skipped.
      {"before_xls_start_row", Anchor(2, 0, 3, 0, 4, 0, 8, 0), {.XlsStartRow = 5}, kFreshGrid,
       Skipped(8, 6)},
      {"before_xls_start_col", Anchor(2, 0, 3, 0, 4, 0, 8, 0), {.XlsStartCol = 3}, kTextGrid,
       Skipped(4, 11)},
      {"shifted_mapping", Anchor(3, 0, 5, 0, 4, 0, 8, 0),
       {.GridStartCol = 0, .GridStartRow = 2, .XlsStartCol = 2, .XlsStartRow = 3}, kFreshGrid,
       Placed(8, 9, 1, 4, 2, 4)},
      {"mapped_past_the_largest_grid", Anchor(1, 0, 65000, 0, 1, 0, 65536, 0),
       {.GridStartRow = 100}, kFreshGrid, Skipped(8, 65537)},
      // Without AutoResizeGrid the last cell must lie in the grid as it is.
      {"fixed_grid_last_row_inside", Anchor(1, 0, 2, 0, 3, 0, 10, 0), fixedSize, kTextGrid,
       Placed(4, 11, 1, 2, 3, 9)},
      {"fixed_grid_last_row_outside", Anchor(1, 0, 2, 0, 3, 0, 11, 0), fixedSize, kTextGrid,
       Skipped(4, 11)},
      {"fixed_grid_last_column_outside", Anchor(1, 0, 2, 0, 4, 0, 3, 0), fixedSize, kTextGrid,
       Skipped(4, 11)},
      // A sheet as large as any: the grid grows to its 16,385 columns and
      // 1,048,577 rows, and anchors beyond are clamped to those.
      {"last_column_of_the_largest_sheet", Anchor(16384, 0, 1, 0, 16384, 0, 2, 0), window, kFreshGrid,
       Placed(16385, 4, 16384, 1, 1, 2), kLargestSheet},
      {"last_row_of_the_largest_sheet", Anchor(1, 0, 1048575, 0, 2, 0, 1048576, 0), window, kFreshGrid,
       Placed(8, 1048577, 1, 1048575, 2, 2), kLargestSheet},
      {"beyond_the_largest_sheet", Anchor(20000, 0, 2000000, 0, 30000, 0, 3000000, 0), window, kFreshGrid,
       Placed(16385, 1048577, 16384, 1048576, 1, 1), kLargestSheet},
      // A source claiming a larger sheet, or none at all, is held to what
      // a sheet can be.
      {"sheet_larger_than_any", Anchor(20000, 0, 2000000, 0, 30000, 0, 3000000, 0), window, kFreshGrid,
       Placed(16385, 1048577, 16384, 1048576, 1, 1), {.Columns = 100000, .Rows = INT32_MAX}},
      {"sheet_of_no_cell", Anchor(2, 0, 3, 0, 4, 0, 8, 0), window, kFreshGrid, Placed(8, 2, 1, 1, 1, 1),
       {.Columns = 0, .Rows = -3}},
  };
}

class PicturePlacementRules : public ::testing::TestWithParam<TPlacementCase> {};

TEST_P(PicturePlacementRules, PlaceOrSkip) {
  const TPlacementCase& c = GetParam();
  const TPicturePlacement got = PlacePicture(c.Anchor, c.Sheet, c.Mapping, c.Counts);
  EXPECT_EQ(got.ColCount, c.Expected.ColCount);
  EXPECT_EQ(got.RowCount, c.Expected.RowCount);
  EXPECT_EQ(got.Placed, c.Expected.Placed);
  EXPECT_EQ(got.GridCol, c.Expected.GridCol);
  EXPECT_EQ(got.GridRow, c.Expected.GridRow);
  EXPECT_EQ(got.ColSpan, c.Expected.ColSpan);
  EXPECT_EQ(got.RowSpan, c.Expected.RowSpan);
}

INSTANTIATE_TEST_SUITE_P(Anchors, PicturePlacementRules, ::testing::ValuesIn(PlacementCases()),
                         [](const auto& instance) { return std::string(instance.param.Name); });

// Sheet sizes: columns 2340 wide (8.43 characters, 64 pixels) and rows 255
// twips high (17 pixels) unless listed.
struct TSizes {
  std::map<int32_t, int32_t> Widths;
  std::map<int32_t, int32_t> Heights;

  TPictureSheetSizes Source() const {
    return {[this](int32_t col) { auto it = Widths.find(col); return it == Widths.end() ? 2340 : it->second; },
            [this](int32_t row) { auto it = Heights.find(row); return it == Heights.end() ? 255 : it->second; }};
  }
};

struct TPixelCase {
  const char* Name;
  TPictureAnchor Anchor;
  TSizes Sizes;
  int32_t Zoom;
  // Width and height; 0 x 0 for a skipped picture.
  TPicturePixelSize Expected;
  TPictureSheet Sheet = kXlsSheet;
};

std::vector<TPixelCase> PixelCases() {
  return {
      // 2340 * 7 / 256 = 63.98 pixels.
      {"one_whole_cell", Anchor(1, 0, 1, 0, 1, 1024, 1, 255), {}, 100, {64, 17}},
      {"b3_d8", Anchor(2, 0, 3, 0, 4, 0, 8, 0), {}, 100, {128, 85}},
      {"b3_d8_zoomed_150", Anchor(2, 0, 3, 0, 4, 0, 8, 0), {}, 150, {192, 128}},  // 127.5
      {"b3_d8_zoomed_75", Anchor(2, 0, 3, 0, 4, 0, 8, 0), {}, 75, {96, 64}},      // 63.75
      // Columns of 256 units are 7 pixels; half of one is 3.5.
      {"half_pixel_rounds_to_even_up", Anchor(1, 0, 1, 0, 1, 512, 1, 255), {{{1, 256}}, {}}, 100,
       {4, 17}},
      {"half_pixel_rounds_to_even_down", Anchor(1, 0, 1, 0, 2, 512, 1, 255),
       {{{1, 256}, {2, 256}}, {}}, 100, {10, 17}},  // 10.5
      {"offsets_inside_one_cell", Anchor(1, 256, 1, 51, 1, 768, 1, 204), {}, 100, {32, 10}},
      // Dy counts 255 parts of a row: 128 of a 17-pixel row is 8.53 pixels
      // (with 256 parts it would be 8.5 and round to 8).
      {"dy_in_255_parts", Anchor(1, 0, 1, 0, 1, 1024, 1, 128), {}, 100, {64, 9}},
      {"dy_of_first_row_is_taken_off", Anchor(1, 0, 1, 255, 1, 1024, 2, 255), {{}, {{1, 300}}},
       100, {64, 17}},
      {"dx_of_first_column_is_taken_off", Anchor(1, 1024, 1, 0, 3, 0, 1, 255),
       {{{1, 1000}, {2, 2560}}, {}}, 100, {70, 17}},
      {"own_sizes_summed", Anchor(1, 0, 1, 0, 3, 0, 4, 0), {{{1, 1024}, {2, 2048}}, {{1, 300}, {2, 450}, {3, 150}}},
       100, {84, 60}},
      // Skipped: nothing to draw.
      {"hidden_column", Anchor(2, 0, 1, 0, 2, 1024, 1, 255), {{{2, 0}}, {}}, 100, {}},
      {"hidden_columns_under_a_span", Anchor(2, 0, 1, 0, 4, 0, 3, 0), {{{2, 0}, {3, 0}}, {}},
       100, {}},
      {"no_height", Anchor(1, 0, 3, 100, 1, 1024, 3, 100), {}, 100, {}},
      {"end_before_start", Anchor(3, 0, 3, 0, 1, 0, 1, 0), {}, 100, {}},
      // 2.5 pixels round to 2, and a tenth of that to 0.
      {"zoomed_below_a_pixel", Anchor(1, 0, 1, 0, 1, 40, 1, 255), {}, 10, {}},
      {"zoom_zero", Anchor(2, 0, 3, 0, 4, 0, 8, 0), {}, 0, {}},
      // The largest anchor, zoomed: 16,380 x 1,114,112 pixels, times 4.
      {"whole_sheet", Anchor(1, 0, 1, 0, 256, 1023, 65536, 255), {}, 400, {65520, 4456448}},
      // 16,383 columns and 1023/1024 of one: 1,048,319.94 pixels; 1,048,576
      // rows of 17 pixels.
      {"whole_largest_sheet", Anchor(1, 0, 1, 0, 16384, 1023, 1048576, 255), {}, 100, {1048320, 17825792},
       kLargestSheet},
      {"xls_sheet_clamps_the_largest_anchor", Anchor(1, 0, 1, 0, 16384, 1023, 1048576, 255), {}, 100,
       {16380, 1114112}},
  };
}

class PicturePixels : public ::testing::TestWithParam<TPixelCase> {};

TEST_P(PicturePixels, Size) {
  const TPixelCase& c = GetParam();
  const std::optional<TPicturePixelSize> got = PicturePixelSize(c.Anchor, c.Sheet, c.Sizes.Source(), c.Zoom);
  if (c.Expected == TPicturePixelSize{}) {
    EXPECT_FALSE(got.has_value()) << got->Width << " x " << got->Height;
  } else {
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.Expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Anchors, PicturePixels, ::testing::ValuesIn(PixelCases()),
                         [](const auto& instance) { return std::string(instance.param.Name); });

TEST(PicturePixelSize, ClampsTheAnchorToTheSheetBeforeSumming) {
  std::vector<int32_t> asked;
  const TPictureSheetSizes sizes{[&](int32_t col) { asked.push_back(col); return 256; },
                                 [](int32_t) { return 15; }};
  const auto got = PicturePixelSize(Anchor(250, 0, 1, 0, 9999, 0, 2, 0), kXlsSheet, sizes, 100);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->Width, 6 * 7);
  EXPECT_EQ(got->Height, 1);
  for (const int32_t col : asked) EXPECT_TRUE(250 <= col && col <= 256) << col;
}

// The table reads a size once, and no further than the farthest anchor
// asked about: a picture near the top of a sheet of a million rows reads a
// few rows, not the sheet.
TEST(SheetSizeTable, ReadsSizesOnceUpToTheFarthestAnchor) {
  // Reads of each column and row; hidden column 2, a higher row 3.
  std::vector<int> colReads(16385), rowReads(1048577);
  TSheetSizeTable table({[&](int32_t col) { ++colReads.at(static_cast<size_t>(col)); return col == 2 ? 0 : 2340; },
                         [&](int32_t row) { ++rowReads.at(static_cast<size_t>(row)); return row == 3 ? 300 : 255; }},
                        kLargestSheet);
  const auto lastRead = [](const std::vector<int>& reads) {
    return static_cast<int32_t>(std::find_if(reads.rbegin(), reads.rend(), [](int n) { return n > 0; }).base() -
                                reads.begin()) - 1;
  };
  EXPECT_EQ(PicturePixelSize(Anchor(1, 0, 1, 0, 3, 0, 4, 0), table, 100), (TPicturePixelSize{64, 54}));
  EXPECT_EQ(PicturePixelSize(Anchor(2, 0, 2, 0, 3, 0, 4, 0), table, 100), std::nullopt);
  EXPECT_EQ(PicturePixelSize(Anchor(1, 0, 1, 0, 1, 1024, 2, 255), table, 100), (TPicturePixelSize{64, 34}));
  EXPECT_LE(lastRead(colReads), 4);
  EXPECT_LE(lastRead(rowReads), 5);
  // The last row of the sheet, and one beyond it (clamped there).
  EXPECT_EQ(PicturePixelSize(Anchor(1, 0, 1048576, 0, 1, 1024, 2000000, 255), table, 100),
            (TPicturePixelSize{64, 17}));
  EXPECT_EQ(lastRead(rowReads), 1048576);
  EXPECT_TRUE(std::all_of(colReads.begin(), colReads.end(), [](int n) { return n <= 1; }));
  EXPECT_TRUE(std::all_of(rowReads.begin(), rowReads.end(), [](int n) { return n <= 1; }));
}

}  // namespace
}  // namespace tabulon
