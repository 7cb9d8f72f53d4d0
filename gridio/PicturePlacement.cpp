#include "gridio/PicturePlacement.h"

#include <algorithm>

#include "platform/IntegerClamp.h"
#include "platform/Rounding.h"

namespace tabulon {

namespace {

// Past the middle of the first column (of 1024) and row (of 256).
constexpr int32_t kColumnMiddle = 512;
constexpr int32_t kRowMiddle = 127;

// Widths count 1/256 of a character, which is 7 pixels wide; Dx counts
// 1/1024 of a column.
constexpr int64_t kWidthUnitsPerCharacter = 256;
constexpr int64_t kPixelsPerCharacter = 7;
constexpr int64_t kDxUnits = 1024;
// A row of 15 twips is one pixel; Dy counts 1/255 of a row here.
constexpr int64_t kTwipsPerPixel = 15;
constexpr int64_t kDyUnits = 255;

// The grid index of a sheet row or column; 64 bits, as the settings are
// anybody's.
int64_t GridIndex(int32_t sheetIndex, int32_t gridStart, int32_t xlsStart) {
  return int64_t{sheetIndex} + gridStart - xlsStart;
}

// The count the grid grows to for a picture whose last cell is at grid
// index `last`, or `count` as it is.
int32_t GrownCount(int32_t count, int64_t last, int32_t fixed, int32_t max) {
  const int64_t wanted = last + 2;
  if (count < wanted && wanted > fixed) return ClampToInt32(std::min<int64_t>(wanted, max));
  return count;
}

// The zoomed size of `pixels`; a zoom below 0 is taken as 0.
int32_t Zoomed(int64_t pixels, int32_t zoomPercent) {
  return ClampToInt32(RoundHalfEven(int64_t{ClampToInt32(pixels)} * std::max(zoomPercent, 0), 100));
}

TPictureSheet HeldToLimits(const TPictureSheet& sheet) {
  return {std::clamp(sheet.Columns, 1, kMaxSheetColumns), std::clamp(sheet.Rows, 1, kMaxSheetRows)};
}

// The size of PicturePixelSize, from a column's width and a row's height
// and their sums over first to last - 1.
template <class TWidth, class THeight, class TWidthSum, class THeightSum>
std::optional<TPicturePixelSize> PixelSize(const TPictureAnchor& sheetAnchor, const TPictureSheet& sheet,
                                           const TWidth& columnWidth, const THeight& rowHeight,
                                           const TWidthSum& columnWidthSum,
                                           const THeightSum& rowHeightSum, int32_t zoomPercent) {
  const TPictureAnchor anchor = ClampToSheet(sheetAnchor, sheet);
  // Both sizes as whole numbers over one denominator, so that rounding
  // sees a true half as a half.
  int64_t widthUnits =  // 1/256 of a character, times 1024
      kDxUnits * (anchor.Col1 < anchor.Col2 ? columnWidthSum(anchor.Col1, anchor.Col2) : 0);
  widthUnits -= int64_t{anchor.Dx1} * columnWidth(anchor.Col1);
  widthUnits += int64_t{anchor.Dx2} * columnWidth(anchor.Col2);
  int64_t heightUnits =  // twips, times 255
      kDyUnits * (anchor.Row1 < anchor.Row2 ? rowHeightSum(anchor.Row1, anchor.Row2) : 0);
  heightUnits -= int64_t{anchor.Dy1} * rowHeight(anchor.Row1);
  heightUnits += int64_t{anchor.Dy2} * rowHeight(anchor.Row2);

  const int64_t width =
      RoundHalfEven(widthUnits * kPixelsPerCharacter, kWidthUnitsPerCharacter * kDxUnits);
  const int64_t height = RoundHalfEven(heightUnits, kTwipsPerPixel * kDyUnits);
  const TPicturePixelSize size{Zoomed(width, zoomPercent), Zoomed(height, zoomPercent)};
  if (size.Width < 1 || size.Height < 1) return std::nullopt;
  return size;
}

}  // namespace

TSheetSizeTable::TSheetSizeTable(TPictureSheetSizes sizes, const TPictureSheet& sheet)
    : FSizes(std::move(sizes)), FSheet(HeldToLimits(sheet)) {}

void TSheetSizeTable::Reach(std::vector<int64_t>& sums, const TSizeOf& size, int32_t last) {
  const auto end = static_cast<size_t>(last) + 1;
  if (sums.size() >= end) return;
  sums.reserve(end);
  while (sums.size() < end) {
    const size_t i = sums.size() - 1;
    sums.push_back(sums[i] + size(static_cast<int32_t>(i)));
  }
}

TPictureAnchor ClampToSheet(const TPictureAnchor& anchor, const TPictureSheet& sheet) {
  const TPictureSheet held = HeldToLimits(sheet);
  TPictureAnchor clamped = anchor;
  clamped.Col1 = std::clamp(anchor.Col1, 1, held.Columns);
  clamped.Col2 = std::clamp(anchor.Col2, 1, held.Columns);
  clamped.Row1 = std::clamp(anchor.Row1, 1, held.Rows);
  clamped.Row2 = std::clamp(anchor.Row2, 1, held.Rows);
  return clamped;
}

TPicturePlacement PlacePicture(const TPictureAnchor& sheetAnchor, const TPictureSheet& sheet,
                               const TPictureGridMapping& mapping,
                               const TPictureGridCounts& counts) {
  const TPictureSheet held = HeldToLimits(sheet);
  const TPictureAnchor anchor = ClampToSheet(sheetAnchor, held);
  TPicturePlacement placement;
  placement.ColCount = counts.ColCount;
  placement.RowCount = counts.RowCount;

  const int32_t startCol = anchor.Dx1 > kColumnMiddle ? anchor.Col1 + 1 : anchor.Col1;
  const int32_t startRow = anchor.Dy1 > kRowMiddle ? anchor.Row1 + 1 : anchor.Row1;
  const int32_t colSpan = anchor.Col2 - startCol + 1;
  const int32_t rowSpan = anchor.Row2 - startRow + 1;
  if (colSpan < 1 || rowSpan < 1) return placement;

  const int64_t lastCol = GridIndex(anchor.Col2, mapping.GridStartCol, mapping.XlsStartCol);
  const int64_t lastRow = GridIndex(anchor.Row2, mapping.GridStartRow, mapping.XlsStartRow);
  if (mapping.AutoResizeGrid) {
    placement.ColCount = GrownCount(counts.ColCount, lastCol, counts.FixedCols, held.Columns + 1);
    placement.RowCount = GrownCount(counts.RowCount, lastRow, counts.FixedRows, held.Rows + 1);
  }

  if (anchor.Row1 < mapping.XlsStartRow || anchor.Col1 < mapping.XlsStartCol) return placement;
  if (lastCol >= placement.ColCount || lastRow >= placement.RowCount) return placement;
  const int64_t gridCol = GridIndex(startCol, mapping.GridStartCol, mapping.XlsStartCol);
  const int64_t gridRow = GridIndex(startRow, mapping.GridStartRow, mapping.XlsStartRow);
  if (gridCol < 0 || gridRow < 0) return placement;

  placement.Placed = true;
  placement.GridCol = static_cast<int32_t>(gridCol);
  placement.GridRow = static_cast<int32_t>(gridRow);
  placement.ColSpan = colSpan;
  placement.RowSpan = rowSpan;
  return placement;
}

std::optional<TPicturePixelSize> PicturePixelSize(const TPictureAnchor& anchor,
                                                  const TPictureSheet& sheet,
                                                  const TPictureSheetSizes& sizes,
                                                  int32_t zoomPercent) {
  const auto sum = [](const std::function<int32_t(int32_t)>& size, int32_t first, int32_t last) {
    int64_t total = 0;
    for (int32_t i = first; i < last; ++i) total += size(i);
    return total;
  };
  return PixelSize(
      anchor, sheet, sizes.ColumnWidth, sizes.RowHeight,
      [&](int32_t first, int32_t last) { return sum(sizes.ColumnWidth, first, last); },
      [&](int32_t first, int32_t last) { return sum(sizes.RowHeight, first, last); }, zoomPercent);
}

std::optional<TPicturePixelSize> PicturePixelSize(const TPictureAnchor& anchor,
                                                  TSheetSizeTable& sizes, int32_t zoomPercent) {
  return PixelSize(
      anchor, sizes.Sheet(), [&](int32_t col) { return sizes.ColumnWidth(col); },
      [&](int32_t row) { return sizes.RowHeight(row); },
      [&](int32_t first, int32_t last) { return sizes.ColumnWidthSum(first, last); },
      [&](int32_t first, int32_t last) { return sizes.RowHeightSum(first, last); }, zoomPercent);
}

}  // namespace tabulon
