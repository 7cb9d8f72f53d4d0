#include "gridio/SheetImport.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "XlsAdapter/common/ExcelException.h"
#include "gridio/GridIOMessages.h"
#include "gridio/PicturePlacement.h"
#include "gridio/RowsAhead.h"
#include "platform/FreeNotification.h"
#include "platform/IntegerClamp.h"
#include "platform/LineBreaks.h"
#include "platform/Rounding.h"

namespace tabulon {
namespace {

constexpr int32_t kMaxOutlineLevel = 7;

// The grid's colour, laid out 0x00BBGGRR.
TColor GridColor(const TRgbColor& color) {
  return static_cast<TColor>(color.R | (uint32_t{color.G} << 8) | (uint32_t{color.B} << 16));
}

// Every line break (CR, LF or CR LF) becomes CR LF.
void BreaksToCrLf(std::u16string& text) {
  if (HasLineBreak(text)) text = ReplaceLineBreaks(text, u"\r\n");
}

// A CR goes before every LF, also before one that follows a CR.
void CrBeforeEveryLf(std::u16string& text) {
  if (text.find(u'\n') == std::u16string::npos) return;
  std::u16string out;
  out.reserve(text.size() + text.size() / 8);
  for (char16_t c : text) {
    if (c == u'\n') out += u'\r';
    out += c;
  }
  text = std::move(out);
}

class TSheetImport {
 public:
  TSheetImport(TSheetSource& source, TCellGrid& grid, const TSheetImportSettings& settings)
      : FSource(source),
        FSettings(settings),
        FOptions(settings.Options),
        FRowShift(int64_t{settings.GridStartRow} - settings.XlsStartRow),
        FColShift(int64_t{settings.GridStartCol} - settings.XlsStartCol) {
    FGrid.Set(&grid);
  }

  void Run();

 private:
  // The grid; fails when a progress handler destroyed it.
  TCellGrid& Grid() const;
  int32_t GridRow(int32_t row) const { return ClampToInt32(row + FRowShift); }
  int32_t GridCol(int32_t col) const { return ClampToInt32(col + FColShift); }

  // Sizes in pixels: twips / 15 and 1/256 characters / (256 / 7), times
  // the zoom, rounded halves to even, plus the grid's XYOffset. Computed
  // from whole numbers with one division, so a true half stays a half.
  int32_t RowPixels(int32_t twips) const;
  int32_t ColPixels(int32_t width) const;

  void SetPrintOrientation();
  void ResizeGrid();
  void ImportDefaultSizes();
  void ImportPictures();
  // False once the sheet's pictures have taken kMaxSheetPictureBytes.
  bool ImportPicture(int32_t index, TSheetSizeTable& sizes);
  void ImportRows();
  void ImportColumnWidths();
  void ImportCells();
  static bool Needed(const std::vector<bool>& needed, int32_t gridCol);
  // After a row's cells: the rest of the row emptied, its comments, the
  // progress told.
  void FinishRow(int32_t row, int32_t gridRow, int32_t rowLast);
  // The rows from `first` on, read ahead on a thread of their own
  // (gridio/RowsAhead.h); only where empty cells need no more than an
  // empty text.
  void ImportRowsAhead(int32_t first, const std::optional<std::vector<bool>>& needed);
  void WriteCell(int32_t gridCol, int32_t gridRow, TSheetCell cell);
  void ImportCell(int32_t row, int32_t col, int32_t gridRow, int32_t gridCol);
  void ImportComments(int32_t row, int32_t gridRow);
  void ImportOutlines();

  // No fill shows white.
  static TColor Background(const TSheetCellStyle& style) {
    return style.FillColor ? GridColor(*style.FillColor) : kWhite;
  }
  void ApplyCellProperties(int32_t gridCol, int32_t gridRow, const TSheetCellStyle& style);
  void ApplyAlignment(int32_t gridCol, int32_t gridRow, const TSheetCellStyle& style,
                      TSheetValueKind kind);
  void WriteText(int32_t gridCol, int32_t gridRow, std::u16string text, bool convertBreaks);
  void WriteValue(int32_t gridCol, int32_t gridRow, TSheetCell cell);

  TSheetSource& FSource;
  const TSheetImportSettings& FSettings;
  const TGridIOOptions& FOptions;
  TFreeLink<TCellGrid> FGrid;
  const int64_t FRowShift;
  const int64_t FColShift;
  int32_t FZoomPercent = 100;
  // The sheet's size as its source gives it, held to the largest sheet's.
  TPictureSheet FSheet;
  int32_t FMaxRow = 0;
  int32_t FMaxCol = 0;
  int32_t FLastRow = 0;
  int32_t FLastCol = 0;
  bool FHasMergedCells = false;
};

TCellGrid& TSheetImport::Grid() const {
  if (!FGrid) throw EExcelException(GridIOMessages::NoGrid);
  return *FGrid.Get();
}

int32_t TSheetImport::RowPixels(int32_t twips) const {
  return ClampToInt32(RoundHalfEven(int64_t{twips} * FZoomPercent, 1500) + Grid().XYOffset().Y);
}

int32_t TSheetImport::ColPixels(int32_t width) const {
  return ClampToInt32(RoundHalfEven(int64_t{width} * 7 * FZoomPercent, 25600) + Grid().XYOffset().X);
}

void TSheetImport::Run() {
  TCellGridUpdate update(Grid());
  // The sheet's own zoom is held to the range the Zoom property allows: a
  // zoom record of 0 or of millions of percent is a damaged file.
  FZoomPercent = FSettings.ZoomSaved ? std::clamp(FSource.Zoom(), 10, 400) : FSettings.Zoom;
  FSheet = {std::clamp(FSource.ColumnLimit(), 0, kMaxSheetColumns), std::clamp(FSource.RowLimit(), 0, kMaxSheetRows)};
  // A source that reports cells past its sheet's end is held to it.
  FMaxRow = std::min(FSource.LastRow(), FSheet.Rows);
  FMaxCol = std::min(FSource.LastColumn(), FSheet.Columns);
  FHasMergedCells = FSource.MergedRangeCount() > 0;

  if (FOptions.ImportClearCells) Grid().ClearAll();
  if (FOptions.ImportPrintOptions) SetPrintOrientation();
  if (FSettings.AutoResizeGrid) ResizeGrid();
  if (FOptions.ImportCellSizes) ImportDefaultSizes();
  // Before the cells: each picture may still grow the grid.
  if (FOptions.ImportImages) ImportPictures();

  FLastRow = ClampToInt32(std::min<int64_t>(
      {FMaxRow, int64_t{Grid().RowCount()} + FSettings.XlsStartRow - FSettings.GridStartRow - 1,
       int64_t{FSheet.Rows}}));
  FLastCol = ClampToInt32(std::min<int64_t>(
      {FMaxCol, int64_t{Grid().ColCount()} + FSettings.XlsStartCol - FSettings.GridStartCol - 1,
       int64_t{FSheet.Columns}}));
  ImportRows();
  ImportColumnWidths();
  ImportCells();
  if (FOptions.ImportCellProperties) ImportOutlines();
}

void TSheetImport::SetPrintOrientation() {
  const std::optional<TSheetOrientation> orientation = FSource.PrintOrientation();
  if (!orientation) return;
  Grid().SetPrintOrientation(*orientation == TSheetOrientation::Portrait ? poPortrait : poLandscape);
}

void TSheetImport::ResizeGrid() {
  TCellGrid& grid = Grid();
  const int64_t footers = grid.FloatingFooterVisible() ? 1 : std::max(grid.FixedFooters(), 0);
  const int64_t rightCols = std::max(grid.FixedRightCols(), 0);
  const int64_t rows = int64_t{FMaxRow} + FSettings.GridStartRow - FSettings.XlsStartRow + 1;
  // No more rows (columns) than a grid holding the whole sheet has.
  if (rows > grid.FixedRows()) grid.SetRowCount(ClampToInt32(std::min<int64_t>(rows + footers, FSheet.Rows + 1)));
  const int64_t cols = int64_t{FMaxCol} + FSettings.GridStartCol - FSettings.XlsStartCol + 1;
  if (cols > grid.FixedCols()) grid.SetColCount(ClampToInt32(std::min<int64_t>(cols + rightCols, FSheet.Columns + 1)));
}

void TSheetImport::ImportDefaultSizes() {
  Grid().SetDefaultRowHeight(RowPixels(FSource.DefaultRowHeight()));
  Grid().SetDefaultColWidth(ColPixels(FSource.DefaultColumnWidth()));
}

void TSheetImport::ImportPictures() {
  const int32_t count = FSource.PictureCount();
  if (count <= 0) return;
  // Hidden columns are 0 wide; rows are as high as the source lays
  // pictures over them.
  TSheetSizeTable sizes(
      {[this](int32_t col) { return FSource.ColumnHidden(col) ? 0 : FSource.ColumnWidth(col); },
       [this](int32_t row) { return FSource.PictureRowHeight(row); }},
      FSheet);
  for (int32_t index = 0; index < count; ++index) {
    if (!ImportPicture(index, sizes)) return;
  }
}

// One odd picture never stops the import: a picture whose bytes cannot be
// read, or cannot be made into a cell picture, is dropped before it grows
// the grid or merges a block, and the import goes on with the next.
bool TSheetImport::ImportPicture(int32_t index, TSheetSizeTable& sizes) {
  std::optional<TSheetPicture> picture;
  try {
    picture = FSource.Picture(index);
  } catch (const std::runtime_error&) {
    // Each source fails with its own error (EExcelException, EOdsError,
    // EPackageError...): the picture is dropped whatever the reader.
    return true;
  }
  if (!picture) return false;
  const TPictureAnchor& anchor = picture->Anchor;
  TCellGrid& grid = Grid();
  const TPicturePlacement placement =
      PlacePicture(anchor, FSheet,
                   {FSettings.AutoResizeGrid, FSettings.GridStartCol, FSettings.GridStartRow,
                    FSettings.XlsStartCol, FSettings.XlsStartRow},
                   {grid.ColCount(), grid.RowCount(), grid.FixedCols(), grid.FixedRows()});
  if (placement.ColCount != grid.ColCount()) grid.SetColCount(placement.ColCount);
  if (placement.RowCount != grid.RowCount()) grid.SetRowCount(placement.RowCount);
  if (!placement.Placed) return true;
  const std::optional<TPicturePixelSize> size = PicturePixelSize(anchor, sizes, FZoomPercent);
  if (!size) return true;
  grid.SetCellPicture(placement.GridCol, placement.GridRow,
                      {std::move(picture->Bytes), CellPictureKindOf(picture->Kind), size->Width,
                       size->Height});
  grid.MergeCells(placement.GridCol, placement.GridRow, placement.ColSpan, placement.RowSpan);
  return true;
}

void TSheetImport::ImportRows() {
  if (!FOptions.ImportCellSizes && !FOptions.ImportCellProperties) return;
  TCellGrid& grid = Grid();
  for (int32_t row = FSettings.XlsStartRow; row <= FLastRow; ++row) {
    const int32_t gridRow = GridRow(row);
    if (FOptions.ImportCellSizes) grid.SetRowHeights(gridRow, RowPixels(FSource.RowHeight(row)));
    if (!FOptions.ImportCellProperties) continue;
    const std::optional<TSheetCellStyle> style = FSource.RowStyle(row);
    if (!style) continue;
    grid.SetRowColor(gridRow, Background(*style));
    if (style->FontColor) grid.SetRowFontColor(gridRow, GridColor(*style->FontColor));
  }
}

void TSheetImport::ImportColumnWidths() {
  if (!FOptions.ImportCellSizes) return;
  TCellGrid& grid = Grid();
  for (int32_t col = FSettings.XlsStartCol; col <= FLastCol; ++col)
    grid.SetColWidths(GridCol(col), ColPixels(FSource.ColumnWidth(col)));
}

void TSheetImport::ImportCells() {
  // Past a row's last cell every cell is empty: where an empty cell is no
  // more than an empty text (no merged range, no properties), those are
  // written at once, so that the import never walks the whole rectangle.
  const bool emptyTail =
      !FHasMergedCells && !FOptions.ImportCellProperties && !FOptions.ImportLockedCellsAsReadonly;
  // The same holds for the columns the caller does not need.
  bool choose = emptyTail && FSettings.Columns.Choose;
  std::optional<std::vector<bool>> needed;
  for (int32_t row = FSettings.XlsStartRow; row <= FLastRow; ++row) {
    const int32_t gridRow = GridRow(row);
    if (choose && gridRow > FSettings.Columns.WholeRows) {
      choose = false;
      needed = FSettings.Columns.Choose(Grid());
    }
    if (emptyTail && FSettings.ReadAhead && !choose) return ImportRowsAhead(row, needed);
    const int32_t rowLast = emptyTail ? std::min(FLastCol, FSource.RowLastColumn(row)) : FLastCol;
    for (int32_t col = FSettings.XlsStartCol; col <= rowLast; ++col) {
      const int32_t gridCol = GridCol(col);
      if (needed && !Needed(*needed, gridCol)) {
        Grid().SetCells(gridCol, gridRow, {});
        continue;
      }
      ImportCell(row, col, gridRow, gridCol);
    }
    FinishRow(row, gridRow, rowLast);
  }
}

bool TSheetImport::Needed(const std::vector<bool>& needed, int32_t gridCol) {
  return gridCol >= 0 && static_cast<size_t>(gridCol) < needed.size() && needed[static_cast<size_t>(gridCol)];
}

void TSheetImport::FinishRow(int32_t row, int32_t gridRow, int32_t rowLast) {
  if (rowLast < FLastCol)
    Grid().ClearCells(GridCol(std::max(rowLast + 1, FSettings.XlsStartCol)), gridRow, GridCol(FLastCol));
  if (FOptions.ImportCellProperties) ImportComments(row, gridRow);
  if (FSettings.OnRow) {
    FSettings.OnRow(row - FSettings.XlsStartRow, FLastRow - FSettings.XlsStartRow);
    Grid();  // the handler may have destroyed it
  }
}

void TSheetImport::ImportRowsAhead(int32_t first, const std::optional<std::vector<bool>>& needed) {
  // The columns wanted, by the sheet's numbering.
  std::vector<bool> wanted;
  if (needed) {
    wanted.assign(static_cast<size_t>(std::max(FLastCol, 0)) + 1, false);
    for (int32_t col = std::max(FSettings.XlsStartCol, 0); col <= FLastCol; ++col)
      wanted[static_cast<size_t>(col)] = Needed(*needed, GridCol(col));
  }
  TRowsAhead rows(FSource, first, FLastRow, FSettings.XlsStartCol, FLastCol, std::move(wanted));
  for (int32_t row = first; row <= FLastRow; ++row) {
    const TRowCells cells = rows.Next();
    const int32_t gridRow = GridRow(row);
    for (int32_t i = 0; i < cells.Count; ++i)
      WriteCell(GridCol(FSettings.XlsStartCol + i), gridRow, std::move(cells.Cells[i]));
    FinishRow(row, gridRow, cells.Last);
  }
}

// A cell as ImportCell writes it where neither merged ranges nor styles
// matter.
void TSheetImport::WriteCell(int32_t gridCol, int32_t gridRow, TSheetCell cell) {
  if (cell.Kind == TSheetValueKind::Empty) {
    Grid().SetCells(gridCol, gridRow, {});
    return;
  }
  const TSheetValueKind kind = cell.Kind;
  const double number = cell.Number;
  WriteValue(gridCol, gridRow, std::move(cell));
  Grid().SetCellValue(gridCol, gridRow, kind, number);
}

void TSheetImport::ImportCell(int32_t row, int32_t col, int32_t gridRow, int32_t gridCol) {
  TCellGrid& grid = Grid();
  if (FHasMergedCells) {
    const TSheetCellRange bounds = FSource.MergedRangeAt(row, col);
    // A covered cell keeps whatever the grid held there.
    if (bounds.Left != col || bounds.Top != row) return;
    const int64_t colSpan = int64_t{bounds.Right} - bounds.Left + 1;
    const int64_t rowSpan = int64_t{bounds.Bottom} - bounds.Top + 1;
    if (colSpan > 1 || rowSpan > 1)
      grid.MergeCells(gridCol, gridRow, ClampToInt32(colSpan), ClampToInt32(rowSpan));
  }

  const bool properties = FOptions.ImportCellProperties;
  TSheetCell cell = FSource.Cell(row, col, properties && FOptions.ImportFormulas);
  // An empty cell shows an empty text whatever its style: unless its
  // properties are wanted, it costs no style lookup.
  if (!properties && !FOptions.ImportLockedCellsAsReadonly && cell.Kind == TSheetValueKind::Empty) {
    grid.SetCells(gridCol, gridRow, {});
    return;
  }

  // The style is read only for what takes it: the window's import wants
  // neither, and a style costs a second lookup of the cell and a font name.
  if (properties || FOptions.ImportLockedCellsAsReadonly) {
    const TSheetCellStyle style = FSource.CellStyle(row, col);
    if (FOptions.ImportLockedCellsAsReadonly) grid.SetCellReadOnly(gridCol, gridRow, style.Locked);
    if (properties) {
      ApplyCellProperties(gridCol, gridRow, style);
      ApplyAlignment(gridCol, gridRow, style, cell.Kind);
      // The colour the format names for the value, else the font's.
      const TColor color =
          cell.TextColor ? GridColor(*cell.TextColor) : grid.CellStyle(gridCol, gridRow).FontColor;
      grid.SetCellFontColor(gridCol, gridRow, color);
    }
  }
  const TSheetValueKind kind = cell.Kind;
  const double number = cell.Number;
  WriteValue(gridCol, gridRow, std::move(cell));
  grid.SetCellValue(gridCol, gridRow, kind, number);
}

void TSheetImport::ApplyCellProperties(int32_t gridCol, int32_t gridRow,
                                       const TSheetCellStyle& style) {
  TCellGrid& grid = Grid();
  grid.SetCellFontColor(gridCol, gridRow, style.FontColor ? GridColor(*style.FontColor) : kBlack);
  // Size20 / 20 x zoom, cut toward zero.
  grid.SetCellFontSize(gridCol, gridRow,
                       static_cast<int32_t>(int64_t{style.FontSize20} * FZoomPercent / 2000));
  grid.SetCellFontName(gridCol, gridRow, style.FontName);
  TFontStyles fontStyle = 0;
  if (style.Bold) fontStyle |= fsBold;
  if (style.Italic) fontStyle |= fsItalic;
  if (style.StrikeOut) fontStyle |= fsStrikeOut;
  if (style.Underline) fontStyle |= fsUnderline;
  if (fontStyle != 0) grid.SetCellFontStyle(gridCol, gridRow, fontStyle);
  grid.SetCellColor(gridCol, gridRow, Background(style));
  if (style.Rotation != 0) grid.SetCellRotation(gridCol, gridRow, style.Rotation);
}

void TSheetImport::ApplyAlignment(int32_t gridCol, int32_t gridRow, const TSheetCellStyle& style,
                                  TSheetValueKind kind) {
  TCellAlignment alignment;
  switch (style.Alignment) {
    case THorizontalAlignment::Left: alignment = caLeft; break;
    case THorizontalAlignment::Center: alignment = caCenter; break;
    case THorizontalAlignment::Right: alignment = caRight; break;
    default:
      // By the kind of value: booleans centred, texts (errors too) left,
      // numbers, dates and empty cells right.
      if (kind == TSheetValueKind::Boolean)
        alignment = caCenter;
      else if (kind == TSheetValueKind::Text || kind == TSheetValueKind::Error)
        alignment = caLeft;
      else
        alignment = caRight;
  }
  Grid().SetCellAlignment(gridCol, gridRow, alignment);
}

void TSheetImport::WriteText(int32_t gridCol, int32_t gridRow, std::u16string text,
                             bool convertBreaks) {
  if (FSettings.UseUnicode) {
    if (convertBreaks) CrBeforeEveryLf(text);
    Grid().SetWideCells(gridCol, gridRow, text);
  } else {
    if (convertBreaks) BreaksToCrLf(text);
    Grid().SetCells(gridCol, gridRow, text);
  }
}

void TSheetImport::WriteValue(int32_t gridCol, int32_t gridRow, TSheetCell cell) {
  if (FOptions.ImportCellFormats) return WriteText(gridCol, gridRow, std::move(cell.Text), true);
  // Typed: numbers by what their format shows; the rest (and a formula
  // shown in place of its result) as text, with line breaks as they are.
  TCellGrid& grid = Grid();
  if (cell.ShowsFormula) return WriteText(gridCol, gridRow, std::move(cell.Text), false);
  if (cell.Kind == TSheetValueKind::Number) return grid.SetFloats(gridCol, gridRow, cell.Number);
  if (cell.Kind != TSheetValueKind::Date || cell.DateParts == TDateParts::DateAndTime)
    return WriteText(gridCol, gridRow, std::move(cell.Text), false);
  if (cell.DateParts == TDateParts::Date)
    grid.SetDates(gridCol, gridRow, cell.Number);
  else
    grid.SetTimes(gridCol, gridRow, cell.Number);
}

void TSheetImport::ImportComments(int32_t row, int32_t gridRow) {
  const int32_t count = FSource.CommentCount(row);
  for (int32_t pos = 0; pos < count; ++pos) {
    TSheetComment comment = FSource.Comment(row, pos);
    Grid().SetCellComment(GridCol(comment.Column), gridRow, std::move(comment.Text));
  }
}

void TSheetImport::ImportOutlines() {
  const int32_t first = FSettings.XlsStartRow;
  if (FLastRow < first) return;
  std::vector<int32_t> levels;
  levels.reserve(static_cast<size_t>(FLastRow - first + 1));
  for (int32_t row = first; row <= FLastRow; ++row) levels.push_back(FSource.RowOutlineLevel(row));
  const auto rows = static_cast<int32_t>(levels.size());
  for (int32_t level = 1; level <= kMaxOutlineLevel; ++level) {
    int32_t i = 0;
    while (i < rows) {
      if (levels[static_cast<size_t>(i)] != level) {
        ++i;
        continue;
      }
      const int32_t start = i;
      while (++i < rows && levels[static_cast<size_t>(i)] >= level) {
      }
      const int32_t length = i - start;
      // The node starts at the row above the group and spans the group.
      if (length > 1) Grid().AddOutlineNode(GridRow(first + start) - 1, length + 1);
    }
  }
}

}  // namespace

void ImportSheet(TSheetSource& source, TCellGrid& grid, const TSheetImportSettings& settings) {
  TSheetImport(source, grid, settings).Run();
}

}  // namespace tabulon
