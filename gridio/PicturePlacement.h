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
// Anchors come from a file: they are clamped to the sheet (its source's
// columns and rows: 256 x 65,536 for an .xls sheet, at most 16,384 x
// 1,048,576) before anything else, and a picture that would span no cell
// or no pixel is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "SheetSource/SheetPicture.h"
#include "SheetSource/SheetSource.h"

namespace tabulon {

// The columns and rows of the sheet the pictures lie on: its source's
// ColumnLimit and RowLimit. A count outside 1..kMaxSheetColumns
// (1..kMaxSheetRows) is taken as the nearest of those.
struct TPictureSheet {
  int32_t Columns = 1;
  int32_t Rows = 1;
};

// Columns clamped to 1..sheet.Columns, rows to 1..sheet.Rows; offsets as
// they are.
TPictureAnchor ClampToSheet(const TPictureAnchor& anchor, const TPictureSheet& sheet);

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
//    never beyond the sheet's columns (rows) + 1, the grid a sheet of that
//    size fills.
// 3. The picture is skipped when its first row or column lies before
//    XlsStartRow or XlsStartCol, or its last cell lies outside the grid.
TPicturePlacement PlacePicture(const TPictureAnchor& anchor, const TPictureSheet& sheet,
                               const TPictureGridMapping& mapping, const TPictureGridCounts& counts);

// The sheet's sizes a picture spans, by 1-based column and row.
struct TPictureSheetSizes {
  // The column's width in 1/256 of a character, 0 when it is hidden
  // (GetColumnWidthHiddenIsZero).
  std::function<int32_t(int32_t col)> ColumnWidth;
  // The row's height in twips, the sheet's default height for a row
  // without one (GetRowHeight).
  std::function<int32_t(int32_t row)> RowHeight;
};

// A sheet's sizes read once for all of its pictures: each column's width
// and each row's height with their running sums, so that a picture costs
// the same whatever it spans (a file may hold thousands of pictures, each
// over all of the sheet's rows). A size is read when a picture first
// reaches its column or row: the table is as long as the farthest anchor,
// not as the sheet.
class TSheetSizeTable {
 public:
  TSheetSizeTable(TPictureSheetSizes sizes, const TPictureSheet& sheet);

  const TPictureSheet& Sheet() const { return FSheet; }
  // A column's width, a row's height (on the sheet).
  int32_t ColumnWidth(int32_t col) { return Size(FColumnSums, FSizes.ColumnWidth, col); }
  int32_t RowHeight(int32_t row) { return Size(FRowSums, FSizes.RowHeight, row); }
  // The widths of columns first to last - 1 (heights of rows) added up;
  // first <= last, both on the sheet.
  int64_t ColumnWidthSum(int32_t first, int32_t last) { return Sum(FColumnSums, FSizes.ColumnWidth, first, last); }
  int64_t RowHeightSum(int32_t first, int32_t last) { return Sum(FRowSums, FSizes.RowHeight, first, last); }

 private:
  using TSizeOf = std::function<int32_t(int32_t)>;
  // Makes sums[i] known for every i up to `last`.
  static void Reach(std::vector<int64_t>& sums, const TSizeOf& size, int32_t last);
  static int32_t Size(std::vector<int64_t>& sums, const TSizeOf& size, int32_t i) {
    Reach(sums, size, i + 1);
    return static_cast<int32_t>(sums[static_cast<size_t>(i) + 1] - sums[static_cast<size_t>(i)]);
  }
  static int64_t Sum(std::vector<int64_t>& sums, const TSizeOf& size, int32_t first, int32_t last) {
    Reach(sums, size, last);
    return sums[static_cast<size_t>(last)] - sums[static_cast<size_t>(first)];
  }

  TPictureSheetSizes FSizes;
  TPictureSheet FSheet;
  // [i]: the sizes of columns (rows) 1 to i - 1 added up.
  std::vector<int64_t> FColumnSums{0, 0};
  std::vector<int64_t> FRowSums{0, 0};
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
                                                  const TPictureSheet& sheet,
                                                  const TPictureSheetSizes& sizes,
                                                  int32_t zoomPercent);
// The same, with the sizes read from a table (and its sheet): the cost
// does not grow with the picture's span.
std::optional<TPicturePixelSize> PicturePixelSize(const TPictureAnchor& anchor,
                                                  TSheetSizeTable& sizes, int32_t zoomPercent);

}  // namespace tabulon
