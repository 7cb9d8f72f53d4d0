// Where a sheet's picture goes in the grid and how large it is drawn: the
// rules the import applies to each picture before it makes a cell picture.
//
// A picture starts in the cell where most of its first column and row
// lie: one column further when it starts past the middle of its first
// column (Dx1 above 512 of 1024), one row further when past the middle of
// its first row (Dy1 above 127 of 256). It covers the block from there to
// its last cell, and is drawn stretched to the size its anchor spans on
// the sheet, times the zoom.
//
// Anchors come from a file: they are clamped to the sheet (columns 1 to
// 256, rows 1 to 65,536) before anything else, and a picture that would
// span no cell or no pixel is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "SheetSource/SheetPicture.h"

namespace tabulon {

inline constexpr int32_t kSheetColumns = 256;
inline constexpr int32_t kSheetRows = 65536;

// Columns clamped to 1..256, rows to 1..65,536; offsets as they are.
TPictureAnchor ClampToSheet(const TPictureAnchor& anchor);

// The import's settings that place a sheet cell in the grid: sheet column
// c lands in grid column c + GridStartCol - XlsStartCol, likewise rows.
struct TPictureGridMapping {
  bool AutoResizeGrid = true;
  int32_t GridStartCol = 1;
  int32_t GridStartRow = 1;
  int32_t XlsStartCol = 1;
  int32_t XlsStartRow = 1;
};

// The grid's counts before the picture is placed.
struct TPictureGridCounts {
  int32_t ColCount = 1;
  int32_t RowCount = 1;
  int32_t FixedCols = 0;
  int32_t FixedRows = 0;
};

struct TPicturePlacement {
  // The grid's counts once the picture has grown it: the import sets them
  // whether or not the picture is placed.
  int32_t ColCount = 1;
  int32_t RowCount = 1;
  // False: the picture is skipped. Then the fields below are 0.
  bool Placed = false;
  // The grid cell that holds the cell picture and heads its block.
  int32_t GridCol = 0;
  int32_t GridRow = 0;
  // The block the import merges there; at least 1 each.
  int32_t ColSpan = 0;
  int32_t RowSpan = 0;
};

// Where the picture of `anchor` (clamped first) goes:
// 1. The start cell and the spans (above). A span below 1 skips the
//    picture, and a skipped one grows nothing.
// 2. With AutoResizeGrid, ColCount grows to the last column's grid column
//    + 2 when it is smaller and that exceeds FixedCols, RowCount likewise;
//    never beyond the grid's 257 columns and 65,537 rows.
// 3. The picture is skipped when its first row or column lies before
//    XlsStartRow or XlsStartCol, or its last cell lies outside the grid.
TPicturePlacement PlacePicture(const TPictureAnchor& anchor, const TPictureGridMapping& mapping,
                               const TPictureGridCounts& counts);

// The sheet's sizes a picture spans, by 1-based column and row.
struct TPictureSheetSizes {
  // The column's width in 1/256 of a character, 0 when it is hidden
  // (GetColumnWidthHiddenIsZero).
  std::function<int32_t(int32_t col)> ColumnWidth;
  // The row's height in twips, the sheet's default height for a row
  // without one (GetRowHeight).
  std::function<int32_t(int32_t row)> RowHeight;
};

// A sheet's sizes read once for all of its pictures: every column's width
// and every row's height with their running sums, so that a picture costs
// the same whatever it spans (a file may hold thousands of pictures, each
// over all 65,536 rows).
class TSheetSizeTable {
 public:
  // Reads each of the sheet's 256 columns and 65,536 rows once.
  explicit TSheetSizeTable(const TPictureSheetSizes& sizes);

  // A column's width, a row's height (on the sheet).
  int32_t ColumnWidth(int32_t col) const { return Size(FColumnSums, col); }
  int32_t RowHeight(int32_t row) const { return Size(FRowSums, row); }
  // The widths of columns first to last - 1 (heights of rows) added up;
  // first <= last, both on the sheet.
  int64_t ColumnWidthSum(int32_t first, int32_t last) const { return Sum(FColumnSums, first, last); }
  int64_t RowHeightSum(int32_t first, int32_t last) const { return Sum(FRowSums, first, last); }

 private:
  static int32_t Size(const std::vector<int64_t>& sums, int32_t i) {
    return static_cast<int32_t>(sums[static_cast<size_t>(i) + 1] - sums[static_cast<size_t>(i)]);
  }
  static int64_t Sum(const std::vector<int64_t>& sums, int32_t first, int32_t last) {
    return sums[static_cast<size_t>(last)] - sums[static_cast<size_t>(first)];
  }

  // [i]: the sizes of columns (rows) 1 to i - 1 added up.
  std::vector<int64_t> FColumnSums;
  std::vector<int64_t> FRowSums;
};

struct TPicturePixelSize {
  int32_t Width = 0;
  int32_t Height = 0;

  bool operator==(const TPicturePixelSize&) const = default;
};

// The size in pixels the picture of `anchor` (clamped first) is drawn at:
// the widths of columns Col1 to Col2 - 1 (1/256 of a character is 7/256 of
// a pixel) less Dx1/1024 of column Col1's width plus Dx2/1024 of column
// Col2's; the heights of rows Row1 to Row2 - 1 (15 twips a pixel) less
// Dy1/255 of row Row1's height plus Dy2/255 of row Row2's (255, not 256,
// as the spreadsheet has always done it); each rounded, then times
// `zoomPercent` / 100 and rounded again, halves to even. None when either
// comes out below 1 pixel: the picture is skipped.
std::optional<TPicturePixelSize> PicturePixelSize(const TPictureAnchor& anchor,
                                                  const TPictureSheetSizes& sizes,
                                                  int32_t zoomPercent);
// The same, with the sizes read from a table: the cost does not grow with
// the picture's span.
std::optional<TPicturePixelSize> PicturePixelSize(const TPictureAnchor& anchor,
                                                  const TSheetSizeTable& sizes,
                                                  int32_t zoomPercent);

}  // namespace tabulon
