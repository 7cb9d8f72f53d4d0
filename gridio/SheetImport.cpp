#include "gridio/SheetImport.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "XlsAdapter/common/ExcelException.h"
#include "gridio/GridIOMessages.h"
#include "gridio/ImportFormats.h"
#include "gridio/PictureBytes.h"
#include "gridio/PicturePlacement.h"
#include "platform/FreeNotification.h"
#include "platform/IntegerClamp.h"
#include "platform/LineBreaks.h"
#include "platform/Rounding.h"

namespace tabulon {
namespace {

// A sheet holds rows 1 to 65,536 and columns 1 to 256: nothing a file says
// takes the import beyond them.
constexpr int64_t kLastSheetRow = 65536;
constexpr int64_t kLastSheetColumn = 256;
constexpr int32_t kMaxOutlineLevel = 7;
constexpr uint8_t kPrinterSettingsAbsent = 0x04;
constexpr uint8_t kPortrait = 0x02;
constexpr uint8_t kNoFill = 1;

bool IsPaletteIndex(int32_t index) { return 1 <= index && index <= 56; }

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
  TSheetImport(const TExcelFile& file, TCellGrid& grid, const TSheetImportSettings& settings)
      : FFile(file),
        FSettings(settings),
        FOptions(settings.Options),
        FFormats(file, *settings.Locale),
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
  bool ImportPicture(int32_t index, const TSheetSizeTable& sizes);
  void ImportRows();
  void ImportColumnWidths();
  void ImportCells();
  void ImportCell(int32_t row, int32_t col, int32_t gridRow, int32_t gridCol);
  void ImportComments(int32_t row, int32_t gridRow);
  void ImportOutlines();

  // The XF a cell is shown with: its own; else its row's when above 0;
  // else its column's; else the default one.
  int32_t CellXF(int32_t cellXF, int32_t row, int32_t col);
  TColor PaletteColor(int32_t index) const { return static_cast<TColor>(FFile.GetColorPalette(index)); }
  TColor FontColor(const TZylFont& font) const {
    return IsPaletteIndex(font.ColorIndex) ? PaletteColor(font.ColorIndex) : kBlack;
  }
  TColor Background(const TZylFormat& format) const;
  void ApplyCellProperties(int32_t gridCol, int32_t gridRow, const TZylFormat& format);
  void ApplyAlignment(int32_t gridCol, int32_t gridRow, const TZylFormat& format,
                      const TCellVariant& value);
  void WriteText(int32_t gridCol, int32_t gridRow, std::u16string text, bool convertBreaks);
  // `number`: the cell's value when it is a number.
  void WriteValue(int32_t gridCol, int32_t gridRow, std::optional<double> number, int32_t xf,
                  std::u16string text);

  const TExcelFile& FFile;
  const TSheetImportSettings& FSettings;
  const TGridIOOptions& FOptions;
  TFreeLink<TCellGrid> FGrid;
  TImportFormats FFormats;
  const int64_t FRowShift;
  const int64_t FColShift;
  int32_t FZoomPercent = 100;
  bool FDates1904 = false;
  int32_t FMaxRow = 0;
  int32_t FMaxCol = 0;
  int32_t FLastRow = 0;
  int32_t FLastCol = 0;
  bool FHasMergedCells = false;
  // Bytes the sheet's pictures have taken so far (kMaxSheetPictureBytes).
  size_t FPictureBytes = 0;
  // The XFs of the chain, each read once: the current row's, each
  // column's, the default.
  int32_t FRowXFRow = 0;
  std::optional<int32_t> FRowXF;
  std::vector<std::optional<int32_t>> FColumnXF;
  std::optional<int32_t> FDefaultXF;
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
  FZoomPercent = FSettings.ZoomSaved ? std::clamp(FFile.SheetZoom(), 10, 400) : FSettings.Zoom;
  FDates1904 = FFile.Options1904Dates();
  FMaxRow = FFile.MaxRow();
  FMaxCol = FFile.MaxCol();
  FHasMergedCells = FFile.CellMergedListCount() > 0;

  if (FOptions.ImportClearCells) Grid().ClearAll();
  if (FOptions.ImportPrintOptions) SetPrintOrientation();
  if (FSettings.AutoResizeGrid) ResizeGrid();
  if (FOptions.ImportCellSizes) ImportDefaultSizes();
  // Before the cells: each picture may still grow the grid.
  if (FOptions.ImportImages) ImportPictures();

  FLastRow = ClampToInt32(std::min<int64_t>(
      {FMaxRow, int64_t{Grid().RowCount()} + FSettings.XlsStartRow - FSettings.GridStartRow - 1,
       kLastSheetRow}));
  FLastCol = ClampToInt32(std::min<int64_t>(
      {FMaxCol, int64_t{Grid().ColCount()} + FSettings.XlsStartCol - FSettings.GridStartCol - 1,
       kLastSheetColumn}));
  ImportRows();
  ImportColumnWidths();
  ImportCells();
  if (FOptions.ImportCellProperties) ImportOutlines();
}

void TSheetImport::SetPrintOrientation() {
  const uint8_t flags = FFile.PrintOptions();
  if (flags & kPrinterSettingsAbsent) return;
  Grid().SetPrintOrientation(flags & kPortrait ? poPortrait : poLandscape);
}

void TSheetImport::ResizeGrid() {
  TCellGrid& grid = Grid();
  const int64_t footers = grid.FloatingFooterVisible() ? 1 : std::max(grid.FixedFooters(), 0);
  const int64_t rightCols = std::max(grid.FixedRightCols(), 0);
  const int64_t rows = int64_t{FMaxRow} + FSettings.GridStartRow - FSettings.XlsStartRow + 1;
  if (rows > grid.FixedRows()) grid.SetRowCount(ClampToInt32(rows + footers));
  const int64_t cols = int64_t{FMaxCol} + FSettings.GridStartCol - FSettings.XlsStartCol + 1;
  if (cols > grid.FixedCols()) grid.SetColCount(ClampToInt32(cols + rightCols));
}

void TSheetImport::ImportDefaultSizes() {
  Grid().SetDefaultRowHeight(RowPixels(FFile.DefaultRowHeight()));
  Grid().SetDefaultColWidth(ColPixels(FFile.DefaultColWidth()));
}

void TSheetImport::ImportPictures() {
  const int32_t count = FFile.GetPicturesCount(-1);
  if (count <= 0) return;
  // Hidden columns are 0 wide; an empty row is as high as the sheet's
  // default, any other as its own height.
  const int32_t defaultHeight = FFile.DefaultRowHeight();
  const TSheetSizeTable sizes(
      {[this](int32_t col) { return FFile.GetColumnWidthHiddenIsZero(col); },
       [this, defaultHeight](int32_t row) {
         return FFile.IsEmptyRow(row) ? defaultHeight : FFile.GetRowHeight(row);
       }});
  for (int32_t index = 0; index < count; ++index) {
    if (!ImportPicture(index, sizes)) return;
  }
}

// One odd picture never stops the import: a picture whose bytes cannot be
// read, or cannot be made into a cell picture, is dropped before it grows
// the grid or merges a block, and the import goes on with the next.
bool TSheetImport::ImportPicture(int32_t index, const TSheetSizeTable& sizes) {
  std::vector<uint8_t> bytes;
  TXlsImgTypes kind = xli_Unknown;
  TPictureAnchor anchor;
  TPictureFile file;
  try {
    FFile.GetPicture(-1, index, &bytes, kind, anchor);
    FPictureBytes += bytes.size() + PictureFileSizeBound(bytes, kind);
    if (FPictureBytes > kMaxSheetPictureBytes) return false;
    file = PictureFileFromBlip(bytes, kind);
  } catch (const EExcelException&) {
    return true;
  }
  TCellGrid& grid = Grid();
  const TPicturePlacement placement =
      PlacePicture(anchor,
                   {FSettings.AutoResizeGrid, FSettings.GridStartCol, FSettings.GridStartRow,
                    FSettings.XlsStartCol, FSettings.XlsStartRow},
                   {grid.ColCount(), grid.RowCount(), grid.FixedCols(), grid.FixedRows()});
  if (placement.ColCount != grid.ColCount()) grid.SetColCount(placement.ColCount);
  if (placement.RowCount != grid.RowCount()) grid.SetRowCount(placement.RowCount);
  if (!placement.Placed) return true;
  const std::optional<TPicturePixelSize> size = PicturePixelSize(anchor, sizes, FZoomPercent);
  if (!size) return true;
  grid.SetCellPicture(placement.GridCol, placement.GridRow,
                      {std::move(file.Bytes), file.Kind, size->Width, size->Height});
  grid.MergeCells(placement.GridCol, placement.GridRow, placement.ColSpan, placement.RowSpan);
  return true;
}

void TSheetImport::ImportRows() {
  if (!FOptions.ImportCellSizes && !FOptions.ImportCellProperties) return;
  TCellGrid& grid = Grid();
  for (int32_t row = FSettings.XlsStartRow; row <= FLastRow; ++row) {
    const int32_t gridRow = GridRow(row);
    if (FOptions.ImportCellSizes) grid.SetRowHeights(gridRow, RowPixels(FFile.GetRowHeight(row)));
    if (!FOptions.ImportCellProperties) continue;
    const int32_t xf = FFile.GetRowFormat(row);
    if (xf < 0) continue;
    const TZylFormat& format = FFormats.Get(xf).Zyl;
    grid.SetRowColor(gridRow, Background(format));
    if (IsPaletteIndex(format.Font.ColorIndex))
      grid.SetRowFontColor(gridRow, PaletteColor(format.Font.ColorIndex));
  }
}

void TSheetImport::ImportColumnWidths() {
  if (!FOptions.ImportCellSizes) return;
  TCellGrid& grid = Grid();
  for (int32_t col = FSettings.XlsStartCol; col <= FLastCol; ++col)
    grid.SetColWidths(GridCol(col), ColPixels(FFile.GetColumnWidth(col)));
}

void TSheetImport::ImportCells() {
  for (int32_t row = FSettings.XlsStartRow; row <= FLastRow; ++row) {
    const int32_t gridRow = GridRow(row);
    for (int32_t col = FSettings.XlsStartCol; col <= FLastCol; ++col)
      ImportCell(row, col, gridRow, GridCol(col));
    if (FOptions.ImportCellProperties) ImportComments(row, gridRow);
    if (FSettings.OnRow) {
      FSettings.OnRow(row - FSettings.XlsStartRow, FLastRow - FSettings.XlsStartRow);
      Grid();  // the handler may have destroyed it
    }
  }
}

int32_t TSheetImport::CellXF(int32_t cellXF, int32_t row, int32_t col) {
  if (cellXF != -1) return cellXF;
  if (!FRowXF || FRowXFRow != row) {
    FRowXF = FFile.GetRowFormat(row);
    FRowXFRow = row;
  }
  if (*FRowXF > 0) return *FRowXF;
  if (FColumnXF.empty()) FColumnXF.resize(static_cast<size_t>(kLastSheetColumn) + 1);
  std::optional<int32_t>& columnXF = FColumnXF[static_cast<size_t>(col)];
  if (!columnXF) columnXF = FFile.GetColumnFormat(col);
  if (*columnXF >= 0) return *columnXF;
  if (!FDefaultXF) FDefaultXF = FFile.DefaultFormatId();
  return *FDefaultXF;
}

void TSheetImport::ImportCell(int32_t row, int32_t col, int32_t gridRow, int32_t gridCol) {
  TCellGrid& grid = Grid();
  if (FHasMergedCells) {
    const TXlsCellRange bounds = FFile.GetCellMergedBounds(row, col);
    // A covered cell keeps whatever the grid held there.
    if (bounds.Left != col || bounds.Top != row) return;
    const int64_t colSpan = int64_t{bounds.Right} - bounds.Left + 1;
    const int64_t rowSpan = int64_t{bounds.Bottom} - bounds.Top + 1;
    if (colSpan > 1 || rowSpan > 1)
      grid.MergeCells(gridCol, gridRow, ClampToInt32(colSpan), ClampToInt32(rowSpan));
  }

  // One read gives the value and the cell's own XF.
  TXlsCellValue cell = FFile.GetCellValueX(row, col);
  const bool properties = FOptions.ImportCellProperties;
  // An empty cell shows an empty text whatever its format: unless its
  // properties are wanted, it costs no format lookup.
  if (!properties && !FOptions.ImportLockedCellsAsReadonly &&
      std::holds_alternative<std::monostate>(cell.Value)) {
    grid.SetCells(gridCol, gridRow, {});
    return;
  }

  const int32_t xf = CellXF(cell.XF, row, col);
  const TImportFormat& prepared = FFormats.Get(xf);
  const TZylFormat& format = prepared.Zyl;
  if (FOptions.ImportLockedCellsAsReadonly) grid.SetCellReadOnly(gridCol, gridRow, format.Locked);
  TCellVariant value = std::move(cell.Value);
  int32_t color = kBlack;
  if (properties) {
    ApplyCellProperties(gridCol, gridRow, format);
    ApplyAlignment(gridCol, gridRow, format, value);
    if (FOptions.ImportFormulas) {
      std::u16string formula = FFile.GetCellFormula(row, col);
      if (formula.starts_with(u'=')) value = std::move(formula);
    }
    color = grid.CellStyle(gridCol, gridRow).FontColor;
  }
  std::optional<double> number;
  if (const double* x = std::get_if<double>(&value)) number = *x;
  // A text shown as it is moves into the rendering rather than being copied.
  TXlsRendering shown = prepared.Number.Render(std::move(value), FDates1904, *FSettings.Locale);
  if (properties) grid.SetCellFontColor(gridCol, gridRow, shown.Color.value_or(color));
  WriteValue(gridCol, gridRow, number, xf, std::move(shown.Text));
}

TColor TSheetImport::Background(const TZylFormat& format) const {
  if (format.FillPattern.Pattern == kNoFill) return kWhite;
  const int32_t index = format.FillPattern.FgColorIndex;
  return IsPaletteIndex(index) ? PaletteColor(index) : kWhite;
}

void TSheetImport::ApplyCellProperties(int32_t gridCol, int32_t gridRow, const TZylFormat& format) {
  TCellGrid& grid = Grid();
  const TZylFont& font = format.Font;
  grid.SetCellFontColor(gridCol, gridRow, FontColor(font));
  // Size20 / 20 x zoom, cut toward zero.
  grid.SetCellFontSize(gridCol, gridRow, static_cast<int32_t>(int64_t{font.Size20} * FZoomPercent / 2000));
  grid.SetCellFontName(gridCol, gridRow, font.Name);
  TFontStyles style = 0;
  if (font.Style.Contains(flsBold)) style |= fsBold;
  if (font.Style.Contains(flsItalic)) style |= fsItalic;
  if (font.Style.Contains(flsStrikeOut)) style |= fsStrikeOut;
  if (font.Underline != fu_None) style |= fsUnderline;
  if (style != 0) grid.SetCellFontStyle(gridCol, gridRow, style);
  grid.SetCellColor(gridCol, gridRow, Background(format));
  // 1..90 turn counter-clockwise; 91..180 are 1..90 degrees clockwise.
  if (1 <= format.Rotation && format.Rotation <= 90)
    grid.SetCellRotation(gridCol, gridRow, format.Rotation);
  else if (91 <= format.Rotation && format.Rotation <= 180)
    grid.SetCellRotation(gridCol, gridRow, 90 - format.Rotation);
}

void TSheetImport::ApplyAlignment(int32_t gridCol, int32_t gridRow, const TZylFormat& format,
                                  const TCellVariant& value) {
  TCellAlignment alignment;
  switch (format.HAlignment) {
    case fha_left: alignment = caLeft; break;
    case fha_center: alignment = caCenter; break;
    case fha_right: alignment = caRight; break;
    default:
      if (std::holds_alternative<bool>(value))
        alignment = caCenter;
      else if (std::holds_alternative<std::u16string>(value))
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

void TSheetImport::WriteValue(int32_t gridCol, int32_t gridRow, std::optional<double> number,
                              int32_t xf, std::u16string text) {
  if (FOptions.ImportCellFormats) return WriteText(gridCol, gridRow, std::move(text), true);
  // Typed: numbers by what their format shows; the rest as text, with
  // line breaks as they are.
  if (!number) return WriteText(gridCol, gridRow, std::move(text), false);
  const TImportFormat& format = FFormats.GetWithDateTime(xf);
  const double day = *number + (FDates1904 ? 1462 : 0);
  TCellGrid& grid = Grid();
  if (format.HasDate && format.HasTime)
    WriteText(gridCol, gridRow, std::move(text), false);
  else if (format.HasDate)
    grid.SetDates(gridCol, gridRow, day);
  else if (format.HasTime)
    grid.SetTimes(gridCol, gridRow, day);
  else
    grid.SetFloats(gridCol, gridRow, *number);
}

void TSheetImport::ImportComments(int32_t row, int32_t gridRow) {
  const int32_t count = FFile.GetCommentsCount(row);
  for (int32_t pos = 0; pos < count; ++pos) {
    const int32_t col = FFile.GetCommentColumn(row, pos);
    Grid().SetCellComment(GridCol(col), gridRow, FFile.GetCommentText(row, pos));
  }
}

void TSheetImport::ImportOutlines() {
  const int32_t first = FSettings.XlsStartRow;
  if (FLastRow < first) return;
  std::vector<int32_t> levels;
  levels.reserve(static_cast<size_t>(FLastRow - first + 1));
  for (int32_t row = first; row <= FLastRow; ++row) levels.push_back(FFile.GetRowOutlineLevel(row));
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

void ImportSheet(const TExcelFile& file, TCellGrid& grid, const TSheetImportSettings& settings) {
  TSheetImport(file, grid, settings).Run();
}

}  // namespace tabulon
