/*
 * Serves a workbook package as a sheet source. The constructor finds and parses the workbook part,
 * its relationships, styles and shared strings, and keeps them for the life of the source.
 * SelectSheet then streams one worksheet into FSheet and builds that sheet's merge index, picture
 * list and notes; before it runs, every per-sheet query sees an empty sheet, and a later call
 * discards the previous sheet's data. Cell values are rendered through TXlsxCellFormats with the
 * workbook's 1904 flag and the locale settings. Picture anchors are turned from EMU offsets into
 * cell fractions using the sheet's column widths and row heights. Every read is bounded by the
 * package's budgets and the limits declared here.
 */
#include "XlsxSheet/XlsxSheetSource.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "Package/PackageError.h"
#include "XlsxSheet/Comments.h"
#include "XlsAdapter/common/ExcelException.h"
#include "XlsxSheet/Drawings.h"
#include "XlsxSheet/MergeIndex.h"
#include "XlsxSheet/SharedStrings.h"
#include "XlsxSheet/SheetData.h"
#include "XlsxSheet/Styles.h"
#include "XlsxSheet/WorkbookPart.h"
#include "XlsxSheet/WorksheetReader.h"
#include "XlsxSheet/XlsxCellFormats.h"
#include "XlsxSheet/XlsxNames.h"
#include "XlsxSheet/XlsxPackage.h"
#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

using namespace xlsx;

// Days from 30 December 1899 to 1 January 1904.
constexpr double k1904Offset = 1462;
// EMU (English metric units) per pixel at 96 dpi, and per twip.
constexpr double kEmuPerPixel = 9525;
constexpr double kEmuPerTwip = 635;
// The most pictures a sheet's drawing may list before the rest are left out.
constexpr size_t kMaxPictures = 65536;
// The most columns or rows a picture of one cell and a size may span.
constexpr int kMaxAnchorWalk = 512;
// Entries the merge index may hold (rows covered, summed over the ranges).
constexpr uint64_t kMaxMergeRows = uint64_t{4} << 20;

// Copies a leading ASCII run unit for unit and hands only the rest to FromUtf8. For example,
// "Sheet1" returns with no conversion call, while "Café" copies "Caf" and converts just "é".
// Sizing the output to the byte count is enough for the ASCII run, since each of those bytes is
// one unit.
std::u16string ToUtf16(std::string_view utf8) {
  std::u16string out(utf8.size(), u'\0');
  size_t ascii = 0;
  for (; ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80; ++ascii)
    out[ascii] = static_cast<char16_t>(utf8[ascii]);
  if (ascii == utf8.size()) return out;
  out.resize(ascii);
  out += FromUtf8(utf8.substr(ascii));
  return out;
}

// Picks the kind from signature bytes at the start of the data, each test first checking the data
// is long enough to index. Anything else is Unknown, so the kind never depends on the part's name.
TSheetPictureKind KindOf(const std::vector<uint8_t>& b) {
  if (b.size() >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return TSheetPictureKind::Png;
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return TSheetPictureKind::Jpeg;
  if (b.size() >= 14 && b[0] == 'B' && b[1] == 'M') return TSheetPictureKind::Bitmap;
  if (b.size() >= 44 && b[0] == 1 && b[1] == 0 && b[2] == 0 && b[3] == 0 && b[40] == ' ' && b[41] == 'E' &&
      b[42] == 'M' && b[43] == 'F')
    return TSheetPictureKind::Emf;
  if (b.size() >= 22 && b[0] == 0xD7 && b[1] == 0xCD && b[2] == 0xC6 && b[3] == 0x9A) return TSheetPictureKind::Wmf;
  return TSheetPictureKind::Unknown;
}

// The package, workbook, relationships, strings, styles and formats are filled by the constructor
// and kept. The members from FSelected down are per-sheet: SelectSheet resets them and fills them
// again.
class TXlsxSheetSource final : public TSheetSource {
 public:
  TXlsxSheetSource(const std::string& path, const TLocaleSettings& settings);

  int32_t SheetCount() const override { return static_cast<int32_t>(FWorkbook.Sheets.size()); }
  std::u16string SheetName(int32_t sheet) const override;
  int32_t ActiveSheet() const override;
  void SelectSheet(int32_t sheet) override;
  int32_t RowLimit() const override { return kMaxSheetRows; }
  int32_t ColumnLimit() const override { return kMaxSheetColumns; }

  int32_t LastRow() const override { return FSheet.LastRow; }
  int32_t LastColumn() const override { return FSheet.LastColumn; }
  int32_t RowLastColumn(int32_t row) const override;
  TSheetCell Cell(int32_t row, int32_t col, bool formulaAsText) override;
  TSheetCellStyle CellStyle(int32_t row, int32_t col) override;
  std::optional<TSheetCellStyle> RowStyle(int32_t row) override;

  int32_t MergedRangeCount() const override { return static_cast<int32_t>(FSheet.Merges.size()); }
  TSheetCellRange MergedRangeAt(int32_t row, int32_t col) const override { return FMergeIndex.At(row, col); }

  int32_t DefaultRowHeight() const override { return FSheet.DefaultRowHeight; }
  int32_t DefaultColumnWidth() const override { return FSheet.DefaultColumnWidth; }
  int32_t RowHeight(int32_t row) const override;
  int32_t ColumnWidth(int32_t col) const override;
  bool ColumnHidden(int32_t col) const override;
  int32_t Zoom() const override { return FSheet.Zoom; }
  std::optional<TSheetOrientation> PrintOrientation() const override { return FSheet.Orientation; }

  int32_t CommentCount(int32_t row) const override;
  TSheetComment Comment(int32_t row, int32_t index) const override;
  int32_t RowOutlineLevel(int32_t row) const override;

  int32_t PictureCount() const override { return static_cast<int32_t>(FPictures.size()); }
  std::optional<TSheetPicture> Picture(int32_t index) override;

 private:
  // A picture listed by the sheet's drawing: the image part its embed id resolves to, and the
  // drawing's own anchor data that AnchorOf converts.
  struct TPictureRef {
    std::string Part;  // empty when the relationship names no part
    TDrawingPicture Drawing;
  };

  const TStoredRow* FindRow(int32_t row) const;
  const TStoredCell* FindCell(int32_t row, int32_t col) const;
  TSheetCellStyle StyleOf(uint32_t style) const;
  void ReadDrawing(const TRelationships& sheetRels);
  void ReadNotes(const TRelationships& sheetRels);
  std::pair<const TCellNote*, const TCellNote*> NotesOf(int32_t row) const;
  TPictureAnchor AnchorOf(const TDrawingPicture& picture) const;
  double ColumnEmu(int64_t column) const;  // from 0
  double RowEmu(int64_t row) const;        // from 0

  TLocaleSettings FSettings;
  TXlsxPackage FPackage;
  std::string FWorkbookPart;
  TWorkbookPart FWorkbook;
  TRelationships FWorkbookRels;
  TSharedStrings FStrings;
  TXlsxStyles FStyles;
  std::unique_ptr<TXlsxCellFormats> FFormats;

  int32_t FSelected = 0;
  TSheetData FSheet;
  TMergeIndex FMergeIndex;
  std::vector<TPictureRef> FPictures;
  std::vector<TCellNote> FNotes;  // sorted by row, then column
  // The image bytes Picture has handed out for this sheet so far, held against the PictureBytes
  // budget; SelectSheet sets it back to 0.
  uint64_t FPictureBytes = 0;
  mutable size_t FCursor = 0;  // the row found last: rows are read in order
};

TXlsxSheetSource::TXlsxSheetSource(const std::string& path, const TLocaleSettings& settings)
    : FSettings(settings), FPackage(path) {
  const TPackageBudgets& budgets = FPackage.Budgets();
  const auto workbookPart = FPackage.WorkbookPart();
  if (!workbookPart) throw EPackageError("This ZIP archive holds no workbook part: it is not an .xlsx workbook, or it is damaged.");
  // A workbook part ending in ".bin" marks a binary workbook. It gets its own message before any
  // parse is tried.
  if (workbookPart->ends_with(".bin"))
    throw EPackageError("This is an Excel binary workbook (.xlsb), which this program does not read. "
                        "Save it as .xlsx in Excel and open that.");
  FWorkbookPart = *workbookPart;
  // The workbook is read whole under SmallPart. Its relationships follow, because styles, shared
  // strings and sheets are all found through them.
  FWorkbook = TWorkbookPart::Parse(FWorkbookPart, FPackage.Read(FWorkbookPart, budgets.SmallPart));
  FWorkbookRels = FPackage.RelationshipsOf(FWorkbookPart);

  // Styles are optional: with no styles relationship or no such part, FStyles stays
  // default-constructed.
  if (const auto styles = FWorkbookRels.PartByType("styles"); styles && FPackage.Find(*styles))
    FStyles = TXlsxStyles::Parse(*styles, FPackage.Read(*styles, budgets.SmallPart));
  // This is built only after FStyles is final, since it is made from them; Cell uses it for every
  // rendered value.
  FFormats = std::make_unique<TXlsxCellFormats>(FStyles, FSettings);

  if (const auto strings = FWorkbookRels.PartByType("sharedStrings"); strings && FPackage.Find(*strings)) {
    // The shared strings are streamed rather than read whole, and the cell and text budgets bound
    // what they keep. A package without them leaves FStrings empty, so its shared-string cells
    // read as empty.
    TSharedStringsParser parser(FStrings, *strings, TTextBudget{budgets.Cells, budgets.TextBytes});
    FPackage.Parse(*strings, budgets.LargePart, parser);
  }
}

std::u16string TXlsxSheetSource::SheetName(int32_t sheet) const {
  // Sheets are numbered from 1 here, while FWorkbook.Sheets is indexed from 0.
  if (sheet < 1 || sheet > SheetCount()) throw EPackageError("The workbook has no sheet " + std::to_string(sheet) + ".");
  return ToUtf16(FWorkbook.Sheets[static_cast<size_t>(sheet - 1)].Name);
}

int32_t TXlsxSheetSource::ActiveSheet() const {
  // 0 means there are no sheets at all. An active tab outside the sheet list falls back to the
  // first sheet, and a valid 0-based tab becomes 1-based: tab 2 gives 3.
  if (SheetCount() == 0) return 0;
  if (FWorkbook.ActiveTab < 0 || FWorkbook.ActiveTab >= SheetCount()) return 1;
  return static_cast<int32_t>(FWorkbook.ActiveTab) + 1;
}

void TXlsxSheetSource::SelectSheet(int32_t sheet) {
  if (sheet < 1 || sheet > SheetCount()) throw EPackageError("The workbook has no sheet " + std::to_string(sheet) + ".");
  // All per-sheet state is cleared before the sheet is checked, so a failure below leaves an empty
  // sheet rather than the previous sheet's data. FCursor is reset too, because it indexed the old
  // Rows.
  FSheet = TSheetData{};
  FMergeIndex = TMergeIndex{};
  FPictures.clear();
  FNotes.clear();
  FPictureBytes = 0;
  FCursor = 0;
  FSelected = sheet;

  const TWorkbookSheet& entry = FWorkbook.Sheets[static_cast<size_t>(sheet - 1)];
  const TRelationship* rel = FWorkbookRels.ById(entry.RelationshipId);
  const std::string name = entry.Name;
  if (!rel || !rel->Part || !FPackage.Find(*rel->Part))
    throw EPackageError("The sheet \"" + name + "\" has no part in the workbook: it is damaged.");
  // A chart sheet or a dialog sheet has no cells: it reads as empty.
  if (!IsRelationshipType(rel->Type, "worksheet")) return;

  const TPackageBudgets& budgets = FPackage.Budgets();
  // The reader writes straight into FSheet under the cell and text budgets. Finish is called once
  // the whole part has been fed, before anything below reads FSheet.
  TWorksheetReader reader(FSheet, *rel->Part, TSheetBudget{budgets.Cells, budgets.TextBytes});
  FPackage.ParseWorksheet(*rel->Part, budgets.LargePart, reader);
  reader.Finish();
  // Merges, drawing and notes are derived only once the cells are complete. The merge index is
  // capped at kMaxMergeRows entries, and with no merges the index stays as cleared above.
  if (!FSheet.Merges.empty()) FMergeIndex = TMergeIndex(FSheet.Merges, kMaxMergeRows);
  const TRelationships sheetRels = FPackage.RelationshipsOf(*rel->Part);
  // Only a sheet that names a drawing gets pictures; notes are always looked for through the
  // relationships.
  if (!FSheet.DrawingId.empty()) ReadDrawing(sheetRels);
  ReadNotes(sheetRels);
}

// The notes come through the sheet's relationship of the comments type,
// not by the part's usual name: a sheet without one has none.
void TXlsxSheetSource::ReadNotes(const TRelationships& sheetRels) {
  const auto part = sheetRels.PartByType("comments");
  if (!part || !FPackage.Find(*part)) return;
  const TPackageBudgets& budgets = FPackage.Budgets();
  TCommentsParser parser(FNotes, *part, TTextBudget{budgets.Cells, budgets.TextBytes});
  FPackage.Parse(*part, budgets.LargePart, parser);
  // NotesOf binary-searches by row, so the list must be sorted before CommentCount or Comment
  // runs.
  SortNotes(FNotes);
}

std::pair<const TCellNote*, const TCellNote*> TXlsxSheetSource::NotesOf(int32_t row) const {
  // Returns the half-open run of notes on `row`: lower_bound finds the first note not below it,
  // and upper_bound from there finds the first past it. For example, with notes on rows 2, 2 and
  // 5, row 3 gives first == last at the note on row 5.
  const TCellNote* first = FNotes.data();
  const TCellNote* last = first + FNotes.size();
  const auto lower = std::lower_bound(first, last, row, [](const TCellNote& n, int32_t r) { return n.Row < r; });
  const auto upper = std::upper_bound(lower, last, row, [](int32_t r, const TCellNote& n) { return r < n.Row; });
  return {lower, upper};
}

int32_t TXlsxSheetSource::CommentCount(int32_t row) const {
  const auto [first, last] = NotesOf(row);
  return static_cast<int32_t>(last - first);
}

TSheetComment TXlsxSheetSource::Comment(int32_t row, int32_t index) const {
  const auto [first, last] = NotesOf(row);
  // `index` counts the row's notes from 0 in their sorted order; it is not a column.
  if (index < 0 || index >= last - first)
    throw EPackageError("The row " + std::to_string(row) + " has no note " + std::to_string(index) + ".");
  return TSheetComment{first[index].Column, ToUtf16(first[index].Text)};
}

int32_t TXlsxSheetSource::RowOutlineLevel(int32_t row) const {
  const TStoredRow* stored = FindRow(row);
  // Rows not stored, or past LastRow, have level 0.
  return stored ? stored->OutlineLevel : 0;
}

void TXlsxSheetSource::ReadDrawing(const TRelationships& sheetRels) {
  // A drawing id that resolves to no part present leaves the sheet without pictures rather than
  // failing.
  const auto drawing = sheetRels.PartById(FSheet.DrawingId);
  if (!drawing || !FPackage.Find(*drawing)) return;
  // The drawing is read whole under SmallPart, listing at most kMaxPictures pictures.
  const auto pictures = ParseDrawing(*drawing, FPackage.Read(*drawing, FPackage.Budgets().SmallPart), kMaxPictures);
  if (pictures.empty()) return;
  const TRelationships drawingRels = FPackage.RelationshipsOf(*drawing);
  // An embed id that resolves to no part is kept with an empty Part. The picture still counts, and
  // Picture fails for that index alone.
  for (const TDrawingPicture& picture : pictures)
    FPictures.push_back(TPictureRef{drawingRels.PartById(picture.EmbedId).value_or(""), picture});
}

const TStoredRow* TXlsxSheetSource::FindRow(int32_t row) const {
  // Rows outside 1..LastRow are answered before any search.
  if (row < 1 || row > FSheet.LastRow || FSheet.Rows.empty()) return nullptr;
  const auto wanted = static_cast<uint32_t>(row);
  const auto& rows = FSheet.Rows;
  // In-order reads take a fast path: the entry found last and the one after it are tried first.
  // For example, with FCursor at row 5's entry, asking for row 6 checks that entry and the next,
  // stopping once an entry passes 6, since stored rows are sorted and may skip numbers.
  for (size_t at = FCursor; at < rows.size() && at <= FCursor + 1; ++at) {
    if (rows[at].Row == wanted) {
      FCursor = at;
      return &rows[at];
    }
    if (rows[at].Row > wanted) break;
  }
  // Otherwise a binary search runs over the sorted rows, and it also moves the cursor for the next
  // in-order read.
  const TStoredRow* found = std::lower_bound(rows.begin(), rows.end(), wanted,
                                             [](const TStoredRow& r, uint32_t w) { return r.Row < w; });
  if (found == rows.end() || found->Row != wanted) return nullptr;
  FCursor = static_cast<size_t>(found - rows.begin());
  return found;
}

const TStoredCell* TXlsxSheetSource::FindCell(int32_t row, int32_t col) const {
  const TStoredRow* stored = FindRow(row);
  // The column is checked against the sheet limit before the cast, so its 0-based value fits in
  // uint16_t.
  if (!stored || col < 1 || col > kMaxSheetColumns || stored->CellCount == 0) return nullptr;
  // A row's cells lie together from FirstCell, CellCount of them, sorted by 0-based column, so a
  // binary search finds the column.
  const TStoredCell* first = FSheet.Cells.data() + stored->FirstCell;
  const TStoredCell* last = first + stored->CellCount;
  const auto column = static_cast<uint16_t>(col - 1);
  const TStoredCell* found =
      std::lower_bound(first, last, column, [](const TStoredCell& c, uint16_t w) { return c.Column < w; });
  return found != last && found->Column == column ? found : nullptr;
}

int32_t TXlsxSheetSource::RowLastColumn(int32_t row) const {
  const TStoredRow* stored = FindRow(row);
  if (!stored || stored->CellCount == 0) return 0;
  // The last stored cell has the row's highest column; adding 1 makes its 0-based column a 1-based
  // count, and a row with no cells gives 0.
  return FSheet.Cells[stored->FirstCell + stored->CellCount - 1].Column + 1;
}

TSheetCell TXlsxSheetSource::Cell(int32_t row, int32_t col, bool formulaAsText) {
  TSheetCell result;
  const TStoredCell* cell = FindCell(row, col);
  if (!cell) return result;
  // A style index the formats do not cover gives an empty cell rather than a value without a
  // format.
  const TPreparedFormat* format = FFormats->Get(cell->Style);
  if (!format) return result;  // a cell format the styles do not have

  const bool dates1904 = FWorkbook.Date1904;
  TCellVariant value;
  switch (cell->Type) {
    case ECellType::Number:
      value = cell->Value.Number;
      // A number is a date only through its format. In a 1904 workbook, Number gets k1904Offset
      // added so it always counts from 1899 (serial 0 becomes 1462), while the renderer gets the
      // stored value.
      if (format->HasDate || format->HasTime) {
        result.Kind = TSheetValueKind::Date;
        result.DateParts = format->HasDate && format->HasTime ? TDateParts::DateAndTime
                           : format->HasDate                  ? TDateParts::Date
                                                              : TDateParts::Time;
        result.Number = cell->Value.Number + (dates1904 ? k1904Offset : 0);
      } else {
        result.Kind = TSheetValueKind::Number;
        result.Number = cell->Value.Number;
      }
      break;
    case ECellType::Date: {
      // An ISO date: days from 1899 whatever the workbook counts in; shown
      // with its format, or as a date (and time) when the format shows none.
      const double days = cell->Value.Number;
      // The renderer is told dates1904, so it gets the value in the workbook's own count; Number
      // keeps the 1899 count.
      value = dates1904 ? days - k1904Offset : days;
      if (!format->HasDate && !format->HasTime) {
        const bool hasTime = days != std::floor(days);
        // Three built-in formats are chosen between: a fraction in [0, 1) such as 0.5 takes 21, a
        // fraction of a later day such as 45000.25 takes 22, and a whole number such as 45000
        // takes 14.
        format = &FFormats->BuiltIn(days >= 0 && days < 1 && hasTime ? 21 : hasTime ? 22 : 14);
      }
      result.Kind = TSheetValueKind::Date;
      result.DateParts = format->HasDate && format->HasTime ? TDateParts::DateAndTime
                         : format->HasDate                  ? TDateParts::Date
                                                            : TDateParts::Time;
      result.Number = days;
      break;
    }
    case ECellType::Boolean:
      value = cell->Value.Number != 0;
      result.Kind = TSheetValueKind::Boolean;
      result.Number = cell->Value.Number != 0 ? 1 : 0;
      break;
    case ECellType::SharedString: {
      const auto text = FStrings.Get(cell->Value.Index);
      if (!text) return result;  // a string the part does not have
      value = ToUtf16(*text);
      result.Kind = TSheetValueKind::Text;
      break;
    }
    case ECellType::Text:
      value = ToUtf16(FSheet.TextAt(cell->Value.Index));
      result.Kind = TSheetValueKind::Text;
      break;
    case ECellType::Error:
      // Error values show as their texts ("#DIV/0!") whatever the format.
      result.Kind = TSheetValueKind::Text;
      result.Text = ToUtf16(FSheet.TextAt(cell->Value.Index));
      // Without formulas asked for, the error text is the result and no format applies. With a
      // formula, it goes on to the formula branch, and is rendered as text if that formula is
      // empty.
      if (!formulaAsText || !cell->HasFormula) return result;
      value = result.Text;
      break;
  }
  if (formulaAsText && cell->HasFormula) {
    // The cell's position in Cells is the key FormulaOf looks up.
    const uint64_t index = static_cast<uint64_t>(cell - FSheet.Cells.data());
    const std::string_view formula = FSheet.FormulaOf(index);
    // An empty formula falls through to rendering the value.
    if (!formula.empty()) {
      result.Text = u"=" + ToUtf16(formula);
      result.ShowsFormula = true;
      return result;
    }
  }
  TXlsRendering shown = format->Format.Render(std::move(value), dates1904, FSettings);
  result.Text = std::move(shown.Text);
  if (shown.Color) {
    // The colour's low byte fills TRgbColor's first member and its third byte the last; any higher
    // byte is dropped.
    const auto color = static_cast<uint32_t>(*shown.Color);
    result.TextColor = TRgbColor{static_cast<uint8_t>(color & 0xFF), static_cast<uint8_t>((color >> 8) & 0xFF),
                                 static_cast<uint8_t>((color >> 16) & 0xFF)};
  }
  return result;
}

TSheetCellStyle TXlsxSheetSource::StyleOf(uint32_t style) const {
  TSheetCellStyle out;
  // These defaults stand for any style index or font index the styles do not hold. A found font
  // with an empty name keeps this name but takes every other font property.
  out.FontName = u"Calibri";
  out.FontSize20 = 220;
  if (style >= FStyles.CellFormats.size()) return out;
  const TXlsxCellFormat& format = FStyles.CellFormats[style];
  if (format.FontId < FStyles.Fonts.size()) {
    const TXlsxFont& font = FStyles.Fonts[format.FontId];
    if (!font.Name.empty()) out.FontName = font.Name;
    out.FontSize20 = font.Size20;
    out.Bold = font.Bold;
    out.Italic = font.Italic;
    out.Underline = font.Underline;
    out.StrikeOut = font.StrikeOut;
    out.FontColor = font.Color;
  }
  // Fill, alignment, rotation and locking come from the cell format, whether or not its font was
  // found.
  if (format.FillId < FStyles.Fills.size()) out.FillColor = FStyles.Fills[format.FillId];
  out.Alignment = format.Alignment;
  out.Rotation = format.Rotation;
  out.Locked = format.Locked;
  return out;
}

TSheetCellStyle TXlsxSheetSource::CellStyle(int32_t row, int32_t col) {
  // The cell's own style comes first, then the row's style when it has one (a negative Style means
  // none), then style 0. So an empty cell in a styled row takes the row's look.
  if (const TStoredCell* cell = FindCell(row, col)) return StyleOf(cell->Style);
  if (const TStoredRow* stored = FindRow(row); stored && stored->Style >= 0)
    return StyleOf(static_cast<uint32_t>(stored->Style));
  return StyleOf(0);
}

std::optional<TSheetCellStyle> TXlsxSheetSource::RowStyle(int32_t row) {
  // Unlike CellStyle, there is no fallback: a row without its own style gives none.
  const TStoredRow* stored = FindRow(row);
  if (!stored || stored->Style < 0) return std::nullopt;
  return StyleOf(static_cast<uint32_t>(stored->Style));
}

int32_t TXlsxSheetSource::RowHeight(int32_t row) const {
  if (row >= 1 && row <= kMaxSheetRows) {
    // Rows past the last cell may still carry a height.
    const auto& rows = FSheet.Rows;
    const TStoredRow* found = std::lower_bound(rows.begin(), rows.end(), static_cast<uint32_t>(row),
                                               [](const TStoredRow& r, uint32_t w) { return r.Row < w; });
    // A negative height means the row sets none, so the default is used.
    if (found != rows.end() && found->Row == static_cast<uint32_t>(row) && found->Height >= 0) return found->Height;
  }
  return FSheet.DefaultRowHeight;
}

int32_t TXlsxSheetSource::ColumnWidth(int32_t col) const {
  const TColumnRange* range = FSheet.ColumnRangeOf(col);
  // A negative width means the range sets none; a column in no range takes the default too.
  return range && range->Width >= 0 ? range->Width : FSheet.DefaultColumnWidth;
}

bool TXlsxSheetSource::ColumnHidden(int32_t col) const {
  const TColumnRange* range = FSheet.ColumnRangeOf(col);
  return range && range->Hidden;
}

double TXlsxSheetSource::ColumnEmu(int64_t column) const {
  // Widths are in characters of a 7-pixel digit (1/256 each).
  const int32_t width = ColumnWidth(static_cast<int32_t>(column + 1));
  // Example: width 2304 is 2304 * 7 / 256 = 63 pixels, or 600075 EMU. The 1 EMU floor keeps
  // AnchorOf's divisions finite, and keeps its walk moving over zero-width columns.
  return std::max(1.0, width * 7.0 / 256.0 * kEmuPerPixel);
}

double TXlsxSheetSource::RowEmu(int64_t row) const {
  // The height is multiplied by kEmuPerTwip: 300 gives 190500 EMU, with the same 1 EMU floor.
  return std::max(1.0, RowHeight(static_cast<int32_t>(row + 1)) * kEmuPerTwip);
}

TPictureAnchor TXlsxSheetSource::AnchorOf(const TDrawingPicture& picture) const {
  TDrawingMarker from = picture.From;
  // The start is held within the sheet so the 1-based int32 anchor fields below stay in range.
  from.Column = std::min<int64_t>(from.Column, kMaxSheetColumns - 1);
  from.Row = std::min<int64_t>(from.Row, kMaxSheetRows - 1);
  TDrawingMarker to = picture.To;
  if (!picture.HasTo) {
    // One cell and a size: the far corner found by walking the columns
    // and rows the size covers, at most kMaxAnchorWalk of each (a picture
    // claiming more is held there), so that thousands of pictures of a
    // hostile size cannot make a walk across the whole sheet each.
    to = from;
    double left = static_cast<double>(from.ColumnOffset) + static_cast<double>(picture.Width);
    // Each step subtracts one column's width from the distance left. For example, an offset of 0
    // and a width of 900000 EMU over 600075-EMU columns steps once, leaving 299925 EMU in the next
    // column.
    for (int steps = 0; steps < kMaxAnchorWalk && to.Column < kMaxSheetColumns - 1 && left >= ColumnEmu(to.Column);
         ++steps) {
      left -= ColumnEmu(to.Column);
      ++to.Column;
    }
    // The leftover is capped at the final cell's size, which matters when the walk stopped at its
    // step limit or at the sheet's edge.
    to.ColumnOffset = static_cast<int64_t>(std::min(left, ColumnEmu(to.Column)));
    double down = static_cast<double>(from.RowOffset) + static_cast<double>(picture.Height);
    for (int steps = 0; steps < kMaxAnchorWalk && to.Row < kMaxSheetRows - 1 && down >= RowEmu(to.Row); ++steps) {
      down -= RowEmu(to.Row);
      ++to.Row;
    }
    to.RowOffset = static_cast<int64_t>(std::min(down, RowEmu(to.Row)));
  }
  // A far corner given by the drawing is clamped like the start.
  to.Column = std::min<int64_t>(to.Column, kMaxSheetColumns - 1);
  to.Row = std::min<int64_t>(to.Row, kMaxSheetRows - 1);
  auto dx = [this](const TDrawingMarker& m) {
    // Offsets become fractions of their own cell, in 1024ths of the column and 256ths of the row,
    // clamped to the last step. For example, 300037 EMU into a 600075-EMU column gives 511.
    return static_cast<int32_t>(std::clamp(m.ColumnOffset / ColumnEmu(m.Column) * 1024.0, 0.0, 1023.0));
  };
  auto dy = [this](const TDrawingMarker& m) {
    return static_cast<int32_t>(std::clamp(m.RowOffset / RowEmu(m.Row) * 256.0, 0.0, 255.0));
  };
  TPictureAnchor anchor;
  anchor.Col1 = static_cast<int32_t>(from.Column) + 1;
  anchor.Dx1 = dx(from);
  anchor.Row1 = static_cast<int32_t>(from.Row) + 1;
  anchor.Dy1 = dy(from);
  anchor.Col2 = static_cast<int32_t>(to.Column) + 1;
  anchor.Dx2 = dx(to);
  anchor.Row2 = static_cast<int32_t>(to.Row) + 1;
  anchor.Dy2 = dy(to);
  // A far corner before the start is pulled up to it, so the anchor never runs backwards.
  if (anchor.Col2 < anchor.Col1) anchor.Col2 = anchor.Col1;
  if (anchor.Row2 < anchor.Row1) anchor.Row2 = anchor.Row1;
  return anchor;
}

std::optional<TSheetPicture> TXlsxSheetSource::Picture(int32_t index) {
  // Pictures count from 0, unlike sheets.
  if (index < 0 || index >= PictureCount()) throw EPackageError("The sheet has no picture " + std::to_string(index) + ".");
  const TPictureRef& ref = FPictures[static_cast<size_t>(index)];
  const uint64_t budget = FPackage.Budgets().PictureBytes;
  // Once the sheet's images have used the budget, each later picture gives no value instead of an
  // error.
  if (FPictureBytes >= budget) return std::nullopt;
  // A picture that cannot be read fails as the reader's own error, which
  // the import answers by dropping that picture and going on.
  if (ref.Part.empty() || !FPackage.Find(ref.Part))
    throw EExcelException("The picture names an image the workbook does not hold.");
  std::string bytes;
  try {
    // The read is capped at what the budget has left, so one large image cannot push the total
    // past it.
    bytes = FPackage.Read(ref.Part, budget - FPictureBytes);
  } catch (const EPackageError& e) {
    throw EExcelException(e.what());
  }
  // Only the bytes actually returned count toward the budget.
  FPictureBytes += bytes.size();
  TSheetPicture picture;
  picture.Bytes.assign(bytes.begin(), bytes.end());
  picture.Kind = KindOf(picture.Bytes);
  picture.Anchor = AnchorOf(ref.Drawing);
  return picture;
}

}  // namespace

std::unique_ptr<TSheetSource> OpenXlsxSheetSource(const std::string& path, const TLocaleSettings& settings) {
  // The constructor opens and reads the package, so its EPackageError reaches the caller from
  // here.
  return std::make_unique<TXlsxSheetSource>(path, settings);
}

bool IsXlsxPackage(const std::string& path) {
  // Opening throws when the archive cannot be read; otherwise both the content types part and a
  // workbook part must be present.
  const TXlsxPackage package(path);
  return package.Find("[Content_Types].xml") && package.WorkbookPart();
}

}  // namespace tabulon
