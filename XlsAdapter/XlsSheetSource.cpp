/*
 * Adapts a TExcelFile to the sheet-source interface: open a file, select a sheet, then read cells,
 * styles, merged ranges, comments and pictures of that sheet. SelectSheet stores the sheet's
 * bounds and 1904 flag and clears the per-sheet XF caches and picture count, so it must run before
 * cells are read. Cell and CellStyle find the governing XF through CellXF, falling back from the
 * cell to its row, its column and the workbook default. Numbers whose format prints date or time
 * fields are reported as dates, and every value's text comes from rendering it with its XF's
 * prepared number format.
 */
#include "XlsAdapter/XlsSheetSource.h"

#include <stdexcept>
#include <utility>
#include <variant>

#include "XlsAdapter/PictureBytes.h"
#include "XlsAdapter/XLSFile.h"

namespace tabulon {
namespace {

// FColumnXF is indexed by column number directly, so it holds one slot more than this and leaves
// slot 0 unused.
constexpr int32_t kBiffSheetColumns = 256;
constexpr uint8_t kPrinterSettingsAbsent = 0x04;
constexpr uint8_t kPortrait = 0x02;
constexpr uint8_t kNoFill = 1;

// Indices outside 1..56 give no colour in PaletteColor, which StyleOf turns into no font colour or
// a white fill.
bool IsPaletteIndex(int32_t index) { return 1 <= index && index <= 56; }

// A colour laid out 0x00BBGGRR (the reserved high byte dropped).
TRgbColor RgbOf(uint32_t color) {
  // For example, 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
  return {static_cast<uint8_t>(color & 0xFF), static_cast<uint8_t>((color >> 8) & 0xFF),
          static_cast<uint8_t>((color >> 16) & 0xFF)};
}

// Called in the member initializer list, so a null file throws before FFormats binds to it and
// before Connect is called.
TExcelFile& Checked(const std::unique_ptr<TExcelFile>& file) {
  if (!file) throw std::invalid_argument("TXlsSheetSource needs a spreadsheet object");
  return *file;
}

}  // namespace

TXlsSheetSource::TXlsSheetSource(std::unique_ptr<TExcelFile> file, const TLocaleSettings& settings)
    : FFile(std::move(file)), FSettings(settings), FFormats(Checked(FFile), FSettings) {
  FFile->Connect();
}

// Each call has its own try so that a failing close still lets Disconnect run, and no exception
// leaves the destructor.
TXlsSheetSource::~TXlsSheetSource() {
  try {
    FFile->CloseFile();
  } catch (...) {
  }
  try {
    FFile->Disconnect();
  } catch (...) {
  }
}

void TXlsSheetSource::Open(const std::string& path) {
  FFile->OpenFile(path);
  FActiveTab = FFile->ActiveSheet();
}

int32_t TXlsSheetSource::SheetCount() const { return FFile->SheetCount(); }

std::u16string TXlsSheetSource::SheetName(int32_t sheet) const {
  // Names are read through the active sheet, which then goes back to the
  // one chosen.
  const int32_t chosen = FFile->ActiveSheet();
  // The chosen sheet is restored afterwards, so asking for a name does not change which sheet
  // later calls read.
  FFile->SetActiveSheet(sheet);
  std::u16string name = FFile->ActiveSheetName();
  FFile->SetActiveSheet(chosen);
  return name;
}

// Row and column XFs and the picture total belong to one sheet, so they are reset here; FDefaultXF
// is kept, as it comes from the workbook.
void TXlsSheetSource::SelectSheet(int32_t sheet) {
  FFile->SetActiveSheet(sheet);
  FFile->SelectSheet(sheet);
  FFile->ParseComments();
  FSelected = sheet;
  FLastRow = FFile->MaxRow();
  FLastColumn = FFile->MaxCol();
  FDates1904 = FFile->Options1904Dates();
  FRowXF.reset();
  FColumnXF.clear();
  FPictureBytes = 0;
}

// A cell XF of -1 means the cell has none of its own. A row XF counts only above 0, a column XF
// from 0. Only the last row asked for is cached, so reading row by row costs one GetRowFormat per
// row; columns outside 1..256 are looked up on every call.
int32_t TXlsSheetSource::CellXF(int32_t cellXF, int32_t row, int32_t col) {
  if (cellXF != -1) return cellXF;
  if (!FRowXF || FRowXFRow != row) {
    FRowXF = FFile->GetRowFormat(row);
    FRowXFRow = row;
  }
  if (*FRowXF > 0) return *FRowXF;
  if (FColumnXF.empty()) FColumnXF.resize(static_cast<size_t>(kBiffSheetColumns) + 1);
  std::optional<int32_t>* columnXF = nullptr;
  std::optional<int32_t> outside;
  if (1 <= col && col <= kBiffSheetColumns)
    columnXF = &FColumnXF[static_cast<size_t>(col)];
  else
    columnXF = &outside;
  if (!*columnXF) *columnXF = FFile->GetColumnFormat(col);
  if (**columnXF >= 0) return **columnXF;
  if (!FDefaultXF) FDefaultXF = FFile->DefaultFormatId();
  return *FDefaultXF;
}

TSheetCell TXlsSheetSource::Cell(int32_t row, int32_t col, bool formulaAsText) {
  // One read gives the value and the cell's own XF.
  TXlsCellValue cell = FFile->GetCellValueX(row, col);
  TSheetCell result;
  // An empty cell shows an empty text whatever its format: it costs no
  // format lookup.
  if (std::holds_alternative<std::monostate>(cell.Value)) return result;

  const int32_t xf = CellXF(cell.XF, row, col);
  TCellVariant value = std::move(cell.Value);
  if (const double* x = std::get_if<double>(&value)) {
    const TXlsSheetFormat& format = FFormats.GetWithDateTime(xf);
    // With 1904 dates, a value of 0 in a "d/m/yyyy" format is reported as 1462, the same day
    // counted from 30 December 1899.
    if (format.HasDate || format.HasTime) {
      result.Kind = TSheetValueKind::Date;
      result.DateParts = format.HasDate && format.HasTime ? TDateParts::DateAndTime
                         : format.HasDate                 ? TDateParts::Date
                                                          : TDateParts::Time;
      // Days from 1 January 1904 are 1,462 more from 30 December 1899.
      result.Number = *x + (FDates1904 ? 1462 : 0);
    } else {
      result.Kind = TSheetValueKind::Number;
      result.Number = *x;
    }
  } else if (const bool* b = std::get_if<bool>(&value)) {
    result.Kind = TSheetValueKind::Boolean;
    result.Number = *b ? 1 : 0;
  } else {
    // Error values reach this interface as their texts ("#DIV/0!").
    result.Kind = TSheetValueKind::Text;
  }
  // The formula replaces the rendered value only when it starts with "="; Kind still describes the
  // cell's value.
  if (formulaAsText) {
    std::u16string formula = FFile->GetCellFormula(row, col);
    if (formula.starts_with(u'=')) {
      value = std::move(formula);
      result.ShowsFormula = true;
    }
  }
  const TXlsSheetFormat& format = FFormats.Get(xf);
  // A text shown as it is moves into the rendering rather than being copied.
  TXlsRendering shown = format.Number.Render(std::move(value), FDates1904, FSettings);
  result.Text = std::move(shown.Text);
  // The rendering's colour uses the same 0x00BBGGRR layout as the palette, so one conversion
  // serves both.
  if (shown.Color) result.TextColor = RgbOf(static_cast<uint32_t>(*shown.Color));
  return result;
}

std::optional<TRgbColor> TXlsSheetSource::PaletteColor(int32_t index) const {
  if (!IsPaletteIndex(index)) return std::nullopt;
  return RgbOf(FFile->GetColorPalette(index));
}

TSheetCellStyle TXlsSheetSource::StyleOf(const TZylFormat& format) const {
  TSheetCellStyle style;
  const TZylFont& font = format.Font;
  style.FontName = font.Name;
  style.FontSize20 = font.Size20;
  style.Bold = font.Style.Contains(flsBold);
  style.Italic = font.Style.Contains(flsItalic);
  style.StrikeOut = font.Style.Contains(flsStrikeOut);
  style.Underline = font.Underline != fu_None;
  style.FontColor = PaletteColor(font.ColorIndex);
  // A fill of a colour outside the palette shows white.
  if (format.FillPattern.Pattern != kNoFill)
    style.FillColor = PaletteColor(format.FillPattern.FgColorIndex).value_or(TRgbColor{255, 255, 255});
  switch (format.HAlignment) {
    case fha_left: style.Alignment = THorizontalAlignment::Left; break;
    case fha_center: style.Alignment = THorizontalAlignment::Center; break;
    case fha_right: style.Alignment = THorizontalAlignment::Right; break;
    default: style.Alignment = THorizontalAlignment::General;
  }
  // 1..90 turn counter-clockwise; 91..180 are 1..90 degrees clockwise;
  // 255 (stacked) and anything else stay level.
  if (1 <= format.Rotation && format.Rotation <= 90)
    style.Rotation = format.Rotation;
  else if (91 <= format.Rotation && format.Rotation <= 180)
    style.Rotation = 90 - format.Rotation;
  style.Locked = format.Locked;
  return style;
}

TSheetCellStyle TXlsSheetSource::CellStyle(int32_t row, int32_t col) {
  // The XF comes from GetCellFormat here rather than from a value read, then takes the same row,
  // column and default fallbacks as Cell.
  const int32_t xf = CellXF(FFile->GetCellFormat(row, col), row, col);
  return StyleOf(FFormats.Get(xf).Zyl);
}

std::optional<TSheetCellStyle> TXlsSheetSource::RowStyle(int32_t row) {
  // Unlike CellXF, there is no fallback: a negative XF means the row has no style, and 0 is used
  // as it stands.
  const int32_t xf = FFile->GetRowFormat(row);
  if (xf < 0) return std::nullopt;
  return StyleOf(FFormats.Get(xf).Zyl);
}

TSheetCellRange TXlsSheetSource::MergedRangeAt(int32_t row, int32_t col) const {
  const TXlsCellRange range = FFile->GetCellMergedBounds(row, col);
  return {range.Left, range.Top, range.Right, range.Bottom};
}

int32_t TXlsSheetSource::PictureRowHeight(int32_t row) const {
  // Empty rows report the default height instead of their own.
  return FFile->IsEmptyRow(row) ? FFile->DefaultRowHeight() : FFile->GetRowHeight(row);
}

std::optional<TSheetOrientation> TXlsSheetSource::PrintOrientation() const {
  const uint8_t flags = FFile->PrintOptions();
  if (flags & kPrinterSettingsAbsent) return std::nullopt;
  // Without the absent-settings bit, the portrait bit alone picks the orientation.
  return flags & kPortrait ? TSheetOrientation::Portrait : TSheetOrientation::Landscape;
}

TSheetComment TXlsSheetSource::Comment(int32_t row, int32_t index) const {
  return {FFile->GetCommentColumn(row, index), FFile->GetCommentText(row, index)};
}

std::optional<TSheetPicture> TXlsSheetSource::Picture(int32_t index) {
  std::vector<uint8_t> bytes;
  TXlsImgTypes kind = xli_Unknown;
  TSheetPicture picture;
  FFile->GetPicture(-1, index, &bytes, kind, picture.Anchor);
  // A small file can show one large image in thousands of places: the
  // bytes and the file each would make count before any is made.
  FPictureBytes += bytes.size() + PictureFileSizeBound(bytes, kind);
  // The total runs over all pictures since SelectSheet, so once it passes the limit every later
  // picture of the sheet is refused as well, even a small one.
  if (FPictureBytes > kMaxSheetPictureBytes) return std::nullopt;
  TPictureFile file = PictureFileFromBlip(bytes, kind);
  picture.Kind = file.Kind;
  picture.Bytes = std::move(file.Bytes);
  return picture;
}

std::unique_ptr<TSheetSource> OpenXlsSheetSource(const std::string& path,
                                                 const TLocaleSettings& settings,
                                                 TExcelAdapter* adapter) {
  // An adapter supplies its own workbook object, and one that supplies none makes the opener
  // return null without opening anything.
  std::unique_ptr<TExcelFile> file =
      adapter ? adapter->GetWorkbook() : std::make_unique<TXLSFile>(nullptr, settings);
  if (!file) return nullptr;
  auto source = std::make_unique<TXlsSheetSource>(std::move(file), settings);
  source->Open(path);
  return source;
}

TSheetOpener XlsSheetOpener(const TLocaleSettings& settings, TExcelAdapter* adapter) {
  // Settings are captured by copy, so each later call opens a new source without reading the
  // caller's settings object again.
  return [settings, adapter](const std::string& path) {
    return OpenXlsSheetSource(path, settings, adapter);
  };
}

}  // namespace tabulon
