/*
 * Turns the start, end and text events of an OpenDocument content.xml into TOdsSheet records as
 * they stream past. StartElement picks each element's kind from its parent's kind alone and pushes
 * it on FStack. EndElement pops that kind and closes the cell, row, table, style or row group it
 * began. Text counts only inside cell or annotation paragraphs. Styles are looked up by name when
 * a column, row or cell starts, so only styles read before that point apply. Cells that repeats
 * add, and spaces that text:s adds, are counted across the whole document, and going over either
 * limit throws EOdsError.
 */
#include "OdsSheet/OdsContentHandler.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "OdsSheet/OdsNamespaces.h"
#include "OdsSheet/OdsSheetError.h"
#include "OdsSheet/OdsValues.h"
#include "Package/PartName.h"
#include "platform/TextEncoding.h"

namespace tabulon {

using namespace ods;

namespace {

// Linear search by local name and namespace URI that returns the first match. An absent attribute
// and an empty one both give an empty view, so callers cannot tell them apart.
std::string_view Attribute(const TXmlAttribute* attributes, size_t count, std::string_view ns, std::string_view local) {
  for (size_t i = 0; i < count; ++i)
    if (attributes[i].Name.Local == local && attributes[i].Name.Namespace == ns) return attributes[i].Value;
  return {};
}

// Matches by URI, never by prefix, so any prefix a writer chose still matches.
bool Is(const TXmlName& name, std::string_view ns, std::string_view local) {
  return name.Local == local && name.Namespace == ns;
}

// A repeat or span count: 1 when absent, malformed or 0.
int32_t Count(std::string_view text, int32_t limit) {
  if (text.empty()) return 1;
  // ParseCount's limit is passed through unchanged; whatever it gives back is only kept below when
  // it is positive.
  const auto count = ParseCount(text, limit);
  // "0", "-3" or unparseable text all give 1, so a row or cell always counts at least once.
  return count && *count > 0 ? static_cast<int32_t>(*count) : 1;
}

// "Sheet1.D5", "'My sheet'.$D$5": the column and row of the cell, each
// held to its limit; none when the address names no cell.
std::optional<std::pair<int32_t, int32_t>> CellAddress(std::string_view address, int32_t rows, int32_t columns) {
  // Uses the last dot, so "'a.b'.C3" still leaves "C3".
  const size_t dot = address.rfind('.');
  if (dot != std::string_view::npos) address.remove_prefix(dot + 1);
  int64_t column = 0;
  int64_t row = 0;
  size_t i = 0;
  if (i < address.size() && address[i] == '$') ++i;
  // Letters count in base 26 without a zero digit, and OR-ing with 0x20 lowercases them: "D" gives
  // 4, "AA" gives 1*26+1 = 27. Clamping at each step keeps the value from overflowing on long runs
  // of letters.
  for (; i < address.size() && ((address[i] >= 'A' && address[i] <= 'Z') || (address[i] >= 'a' && address[i] <= 'z')); ++i)
    column = std::min<int64_t>(column * 26 + ((address[i] | 0x20) - 'a' + 1), columns);
  if (i < address.size() && address[i] == '$') ++i;
  // Digits are clamped to rows in the same way, so "D99999999" gives the last row.
  for (; i < address.size() && address[i] >= '0' && address[i] <= '9'; ++i)
    row = std::min<int64_t>(row * 10 + (address[i] - '0'), rows);
  // Trailing text such as ":E7" or a space gives none, as does a missing column or row.
  // "Sheet1.D5" gives (4, 5).
  if (i != address.size() || column == 0 || row == 0) return std::nullopt;
  return std::make_pair(static_cast<int32_t>(column), static_cast<int32_t>(row));
}

// The formula without the namespace its grammar is named by ("of:=A1"
// gives "=A1").
std::string_view FormulaText(std::string_view formula) {
  const size_t colon = formula.find(':');
  const size_t equals = formula.find('=');
  // Strips the prefix only when its colon comes before the first '=': "of:=A1" gives "=A1", while
  // "=A1:B2" is kept whole.
  if (colon != std::string_view::npos && (equals == std::string_view::npos || colon < equals))
    formula.remove_prefix(colon + 1);
  return formula;
}

std::string ShortestText(double value) {
  char text[32];
  // to_chars with no precision writes the shortest text that reads back to the same double, e.g.
  // 0.1 gives "0.1".
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// Column widths in 1/256 of a 7-pixel character, row heights in twips,
// held to what a spreadsheet can show.
int32_t ColumnWidthUnits(double points) {
  // Points become pixels at 0.75 points each, then 256ths of a 7-pixel character. 64 points gives
  // 85.33 px, and 85.33*256/7 = 3120.8, rounded to 3121. The clamp caps it at 255 characters.
  const double units = points / 0.75 * 256 / 7;
  return static_cast<int32_t>(std::lround(std::clamp(units, 0.0, 255.0 * 256)));
}
// 20 twips per point, capped at 409 points: 12.75 points gives 255 twips.
int32_t RowHeightTwips(double points) { return static_cast<int32_t>(std::lround(std::clamp(points, 0.0, 409.0) * 20)); }

// fo:background-color "#rrggbb"; none for "transparent" or anything else.
std::optional<TRgbColor> ParseColor(std::string_view text) {
  // Only '#' followed by six characters is tried; "transparent" fails here.
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  uint8_t rgb[3];
  for (int i = 0; i < 3; ++i) {
    const auto result = std::from_chars(text.data() + 1 + 2 * i, text.data() + 3 + 2 * i, rgb[i], 16);
    // The pointer check requires both hex digits of a pair to be read: in "#1g0000" only "1" is
    // consumed, so the colour is rejected.
    if (result.ec != std::errc() || result.ptr != text.data() + 3 + 2 * i) return std::nullopt;
  }
  return TRgbColor{rgb[0], rgb[1], rgb[2]};
}

// Runs must arrive in ascending order. A run that touches the previous one and has the same size
// and hidden flag extends it: [1..3, 100] followed by (4, 6, 100) becomes [1..6, 100]. A gap or
// any difference starts a new run.
void AddSizeRun(std::vector<TOdsSizeRun>& runs, int32_t first, int32_t last, int32_t size, bool hidden) {
  if (!runs.empty() && runs.back().Last + 1 == first && runs.back().Size == size && runs.back().Hidden == hidden) {
    runs.back().Last = last;
    return;
  }
  runs.push_back(TOdsSizeRun{first, last, size, hidden});
}

}  // namespace

// What StartCell reads from a cell's attributes, plus what frames inside the cell add, held until
// EndCell stores the cell.
struct TOdsContentHandler::TCellStart {
  int32_t Count = 1;
  int32_t ColumnSpan = 1;
  int32_t RowSpan = 1;
  bool Covered = false;
  TSheetValueKind Kind = TSheetValueKind::Empty;
  TDateParts DateParts = TDateParts::None;
  double Number = 0;
  // What the cell shows when it has no paragraph (some writers store only
  // the value).
  std::string Fallback;
  std::string Formula;
  uint16_t Look = 0;
  // Index into the sheet's Pictures where this cell's pictures begin; every picture added after it
  // belongs to this cell.
  size_t FirstPicture = 0;
  // End cell and offsets of the frame started last; 0 means the frame named no end cell.
  int32_t FrameEndColumn = 0;
  int32_t FrameEndRow = 0;
  double FrameEndX = 0;
  double FrameEndY = 0;
};

TOdsContentHandler::TOdsContentHandler(const TOdsLimits& limits) : FLimits(limits) {}
// Defined here, where TCellStart is complete, because destroying the unique_ptr to it needs the
// full type.
TOdsContentHandler::~TOdsContentHandler() = default;

void TOdsContentHandler::StartElement(const TXmlName& name, const TXmlAttribute* attributes, size_t count) {
  // The root element has no parent and is treated as a child of Other.
  const EKind parent = FStack.empty() ? EKind::Other : FStack.back();
  EKind kind = EKind::Other;
  switch (parent) {
    case EKind::Ignored:
      kind = EKind::Ignored;
      break;
    case EKind::Cell:
    case EKind::InCell:
    case EKind::Paragraph:
      // Text-namespace children of a paragraph, such as spans, links, text:s, text:tab and
      // text:line-break, stay Paragraph so their text counts. AppendSpecial acts on the special
      // ones. Notes and ruby text are skipped whole.
      if (parent == EKind::Paragraph && name.Namespace == kText) {
        AppendSpecial(name.Local, attributes, count);
        kind = (name.Local == "note" || name.Local == "ruby-text") ? EKind::Ignored : EKind::Paragraph;
      } else if (Is(name, kOffice, "annotation")) {
        kind = EKind::Annotation;
      } else if (Is(name, kDraw, "frame")) {
        kind = EKind::Frame;
        StartFrame(attributes, count);
      } else if (Is(name, kTable, "table")) {
        kind = EKind::Ignored;  // a table inside a cell is not the sheet's
      } else if (name.Namespace != kText) {
        // Shapes drawn over the cell (lines, groups, text boxes) hold
        // paragraphs of their own, which are not the cell's text.
        kind = EKind::Ignored;
      } else if (name.Local == "p" || name.Local == "h") {
        kind = EKind::Paragraph;
        // Every paragraph after the first is preceded by a line break. The count also tells
        // EndCell whether any paragraph was seen at all.
        if (FParagraphs++ > 0) AppendText("\n");
      } else {
        kind = EKind::InCell;  // a list or section around paragraphs
      }
      break;
    case EKind::CoveredCell:
      kind = EKind::Ignored;  // what a merge hides is not shown
      break;
    case EKind::Annotation:
    case EKind::InAnnotation:
      if (name.Namespace == kText && (name.Local == "p" || name.Local == "h")) {
        kind = EKind::AnnotationParagraph;
        // Separates annotation paragraphs, except before the first text.
        if (!FCommentText.empty()) FCommentText += '\n';
      } else {
        kind = EKind::InAnnotation;
      }
      break;
    case EKind::AnnotationParagraph:
      kind = EKind::AnnotationParagraph;
      if (name.Namespace == kText && (name.Local == "line-break")) FCommentText += '\n';
      break;
    case EKind::Frame:
      // Only a draw:image directly inside the frame is read; the rest of the frame's subtree is
      // ignored.
      if (Is(name, kDraw, "image")) StartImage(attributes, count);
      kind = EKind::Ignored;
      break;
    case EKind::Row:
      // Rows hold only cells; anything else in a row is skipped together with its text.
      if (name.Namespace == kTable && (name.Local == "table-cell" || name.Local == "covered-table-cell")) {
        const bool covered = name.Local == "covered-table-cell";
        kind = covered ? EKind::CoveredCell : EKind::Cell;
        StartCell(attributes, count, covered);
      } else {
        kind = EKind::Ignored;
      }
      break;
    case EKind::Table:
    case EKind::InTable:
    case EKind::RowGroup:
      if (Is(name, kTable, "table-row")) {
        kind = EKind::Row;
        StartRow(attributes, count);
      } else if (Is(name, kTable, "table-column")) {
        kind = EKind::Ignored;
        // A column element's children are ignored, but the element itself still advances the
        // column count and records its width.
        StartColumn(attributes, count);
      } else if (Is(name, kTable, "table-row-group")) {
        kind = EKind::RowGroup;
        // Undone in EndElement, so a row's depth is the number of row groups open around it.
        ++FRowGroupDepth;
      } else if (name.Namespace == kTable &&
                 (name.Local == "table-header-rows" || name.Local == "table-rows" ||
                  name.Local == "table-column-group" || name.Local == "table-header-columns" ||
                  name.Local == "table-columns")) {
        // Containers pass through, so rows inside table-header-rows and columns inside column
        // groups are still read.
        kind = EKind::InTable;
      } else {
        kind = EKind::Ignored;  // shapes anchored to the page, named ranges, forms
      }
      break;
    case EKind::Spreadsheet:
      // Only tables directly under office:spreadsheet become sheets, so FSheet is set whenever a
      // row or cell handler runs.
      if (Is(name, kTable, "table")) {
        kind = EKind::Table;
        StartTable(attributes, count);
      } else {
        kind = EKind::Ignored;
      }
      break;
    case EKind::AutomaticStyles:
      if (Is(name, kStyle, "style")) {
        kind = EKind::Style;
        StartStyle(attributes, count);
      } else {
        kind = EKind::Ignored;
      }
      break;
    case EKind::Style:
      // Every child of a style, text and cell property elements alike, is read for sizes and
      // looks.
      StartStyleProperties(attributes, count);
      kind = EKind::Ignored;
      break;
    case EKind::Other:
      // Other stays Other for elements such as the document root and office:body, so the search
      // for these two goes on below them.
      if (Is(name, kOffice, "spreadsheet")) kind = EKind::Spreadsheet;
      else if (Is(name, kOffice, "automatic-styles")) kind = EKind::AutomaticStyles;
      break;
    default:
      kind = EKind::Ignored;
      break;
  }
  FStack.push_back(kind);
}

void TOdsContentHandler::EndElement(const TXmlName&) {
  // An end element with nothing open is dropped.
  if (FStack.empty()) return;
  const EKind kind = FStack.back();
  FStack.pop_back();
  switch (kind) {
    case EKind::Cell:
    case EKind::CoveredCell:
      EndCell();
      break;
    case EKind::Row:
      EndRow();
      break;
    case EKind::Table:
      // Clearing FSheet ends the table; no row can start again until another table sets it.
      FSheet = nullptr;
      break;
    case EKind::Style:
      // Cleared so that property elements outside a style are not credited to the last style.
      FStyleName.clear();
      FLookName.clear();
      break;
    case EKind::RowGroup:
      --FRowGroupDepth;
      break;
    default:
      break;
  }
}

void TOdsContentHandler::Text(std::string_view text) {
  if (FStack.empty()) return;
  // Text is kept only directly inside a paragraph kind; text in lists, frames or ignored subtrees
  // is dropped.
  if (FStack.back() == EKind::Paragraph) {
    AppendText(text);
  } else if (FStack.back() == EKind::AnnotationParagraph) {
    // Annotation text that would pass the cell-text limit is dropped whole, not cut.
    if (FCommentText.size() + text.size() <= FLimits.CellText) FCommentText.append(text);
  }
}

void TOdsContentHandler::StartTable(const TXmlAttribute* attributes, size_t count) {
  auto sheet = std::make_unique<TOdsSheet>();
  sheet->Name = FromUtf8(Attribute(attributes, count, kTable, "name"));
  // An unnamed table takes "Sheet" plus its 1-based position, e.g. "Sheet3" for the third.
  if (sheet->Name.empty()) sheet->Name = u"Sheet" + FromUtf8(std::to_string(FSheets.size() + 1));
  FSheet = sheet.get();
  FSheets.push_back(std::move(sheet));
  // Row, column and group positions start over for each table; the repeat budget does not.
  FRow = 1;
  FColumn = 1;
  FNextColumnOfColumns = 1;
  FRowGroupDepth = 0;
}

void TOdsContentHandler::StartColumn(const TXmlAttribute* attributes, size_t count) {
  const int32_t repeat = Count(Attribute(attributes, count, kTable, "number-columns-repeated"), FLimits.Columns);
  const int32_t first = FNextColumnOfColumns;
  // Columns past the limit are skipped; FNextColumnOfColumns is already past the last column by
  // then.
  if (first > FLimits.Columns) return;
  // Computed in 64 bits so a large repeat cannot overflow: first 16380 with repeat 10 gives last
  // 16384 and next 16385.
  const int32_t last = static_cast<int32_t>(std::min<int64_t>(int64_t{first} + repeat - 1, FLimits.Columns));
  FNextColumnOfColumns = last + 1;
  const auto style = FStyles.find(std::string(Attribute(attributes, count, kTable, "style-name")));
  const int32_t width = style == FStyles.end() ? 0 : style->second.ColumnWidth;
  const bool hidden = Attribute(attributes, count, kTable, "visibility") == "collapse";
  // Only columns with a width of their own, or hidden ones, are recorded; the rest keep the
  // default width.
  if (width > 0 || hidden) AddSizeRun(FSheet->ColumnWidths, first, last, width, hidden);
}

void TOdsContentHandler::StartRow(const TXmlAttribute* attributes, size_t count) {
  FRowRepeat = Count(Attribute(attributes, count, kTable, "number-rows-repeated"), FLimits.Rows);
  const auto style = FStyles.find(std::string(Attribute(attributes, count, kTable, "style-name")));
  FRowHeight = style == FStyles.end() ? 0 : style->second.RowHeight;
  const std::string_view visibility = Attribute(attributes, count, kTable, "visibility");
  // Rows hidden by a filter count as hidden, as collapsed rows do.
  FRowHidden = visibility == "collapse" || visibility == "filter";
  // These indexes mark where this row's cells and merges start in the sheet, so EndRow can find
  // and repeat exactly them.
  FRowFirstCell = FSheet->Cells.size();
  FRowFirstMerge = FSheet->Merges.size();
  FColumn = 1;
}

void TOdsContentHandler::EndRow() {
  TOdsSheet& sheet = *FSheet;
  if (FRow <= FLimits.Rows) {
    // Copies stop at the last row: FRow 1048570 with a repeat of 100 gives 7 copies.
    const int32_t copies = static_cast<int32_t>(std::min<int64_t>(FRowRepeat, int64_t{FLimits.Rows} - FRow + 1));
    const uint64_t cells = sheet.Cells.size() - FRowFirstCell;
    const size_t merges = sheet.Merges.size() - FRowFirstMerge;
    // Rows with no stored cells get no row records, so a long run of repeated empty rows adds
    // nothing beyond sizes and outline levels.
    if (cells > 0) {
      int64_t cellsInRow = 0;
      for (uint64_t i = FRowFirstCell; i < sheet.Cells.size(); ++i) cellsInRow += sheet.Cells[i].Count;
      // Every copy of a repeated row is as many cells more for the grid.
      SpendRepeats((int64_t{copies} - 1) * (cellsInRow + static_cast<int64_t>(merges)));
      const TOdsCell& last = sheet.Cells[sheet.Cells.size() - 1];
      // Cells are stored in column order, so the last cell ends the row.
      const int32_t lastColumn = last.Column + last.Count - 1;
      for (int32_t k = 0; k < copies; ++k)
        sheet.Rows.push_back(TOdsRow{FRow + k, lastColumn, FRowFirstCell, static_cast<uint32_t>(cells)});
      Grow(FRow + copies - 1, lastColumn);
      for (int32_t k = 1; k < copies; ++k) {
        for (size_t m = FRowFirstMerge; m < FRowFirstMerge + merges; ++m) {
          TSheetCellRange range = sheet.Merges[m];
          // Top stays in range because the copies never pass the last row; only Bottom needs
          // clamping.
          range.Top += k;
          range.Bottom = std::min(range.Bottom + k, FLimits.Rows);
          sheet.Merges.push_back(range);
          Grow(range.Bottom, range.Right);
        }
      }
    }
    // Sizes cover every copy, including rows with no cells.
    if (FRowHeight > 0 || FRowHidden) AddSizeRun(sheet.RowHeights, FRow, FRow + copies - 1, FRowHeight, FRowHidden);
    // Spreadsheets show eight outline levels: deeper groups stay at the last.
    if (FRowGroupDepth > 0)
      AddSizeRun(sheet.OutlineLevels, FRow, FRow + copies - 1, std::min(FRowGroupDepth, 7), false);
  }
  // Advances by the full repeat but stops at one past the last row, so any rows after that are
  // seen as outside the sheet.
  FRow = static_cast<int32_t>(std::min<int64_t>(int64_t{FRow} + FRowRepeat, int64_t{FLimits.Rows} + 1));
}

namespace {

// The attributes of a table cell the reader looks at. A cell has a few
// attributes and the reader asks about a dozen names: one pass over them
// rather than a search per name (cells are most of a sheet's elements).
struct TCellAttributes {
  // Views into the attribute values, not copies of them.
  std::string_view Repeated, Style, ColumnsSpanned, RowsSpanned, Formula;
  std::string_view Type, Value, DateValue, TimeValue, BooleanValue, StringValue, ExtensionType;

  TCellAttributes(const TXmlAttribute* attributes, size_t count) {
    // Backwards, so that the first of two same names wins, as a search
    // would find it.
    for (size_t i = count; i-- > 0;) {
      const TXmlName& name = attributes[i].Name;
      const std::string_view value = attributes[i].Value;
      if (name.Namespace == kTable) {
        if (name.Local == "style-name") Style = value;
        else if (name.Local == "number-columns-repeated") Repeated = value;
        else if (name.Local == "number-columns-spanned") ColumnsSpanned = value;
        else if (name.Local == "number-rows-spanned") RowsSpanned = value;
        else if (name.Local == "formula") Formula = value;
      } else if (name.Namespace == kOffice) {
        if (name.Local == "value-type") Type = value;
        else if (name.Local == "value") Value = value;
        else if (name.Local == "date-value") DateValue = value;
        else if (name.Local == "time-value") TimeValue = value;
        else if (name.Local == "boolean-value") BooleanValue = value;
        else if (name.Local == "string-value") StringValue = value;
      } else if (name.Namespace == kCalcExt && name.Local == "value-type") {
        ExtensionType = value;
      }
    }
  }
};

}  // namespace

void TOdsContentHandler::StartCell(const TXmlAttribute* attributes, size_t count, bool covered) {
  const TCellAttributes found(attributes, count);
  // One record for every cell, emptied each time: no allocation per cell.
  if (!FCell) FCell = std::make_unique<TCellStart>();
  *FCell = TCellStart{};
  FInCell = true;
  TCellStart& cell = *FCell;
  cell.Count = Count(found.Repeated, FLimits.Columns);
  cell.Covered = covered;
  FCellText.clear();
  FCommentText.clear();
  FParagraphs = 0;
  // Set before the covered return, so EndCell can always drop this cell's pictures.
  cell.FirstPicture = FSheet->Pictures.size();
  // A covered cell only moves the column; its value, look and span are not read.
  if (covered) return;
  // With no cell styles read, every cell keeps look 0, the default.
  if (!FLookOf.empty()) {
    // Neighbouring cells mostly share a style: the last one's look is kept.
    if (!FLastLookKnown || found.Style != FLastLookName) {
      const auto look = FLookOf.find(std::string(found.Style));
      FLastLookName = found.Style;
      // A style name that was never read gives the default look.
      FLastLook = look == FLookOf.end() ? 0 : look->second;
      FLastLookKnown = true;
    }
    cell.Look = FLastLook;
  }
  cell.ColumnSpan = Count(found.ColumnsSpanned, FLimits.Columns);
  cell.RowSpan = Count(found.RowsSpanned, FLimits.Rows);
  cell.Formula = FormulaText(found.Formula);

  const std::string_view type = found.Type;
  if (type == "float" || type == "percentage" || type == "currency") {
    // When the value cannot be parsed, the kind stays Empty and the cell's paragraphs alone decide
    // what it holds.
    if (const auto number = ParseNumber(found.Value)) {
      cell.Kind = TSheetValueKind::Number;
      cell.Number = *number;
      // A percentage shows as a hundredth: 0.25 gives "25%".
      cell.Fallback = type == "percentage" ? ShortestText(*number * 100) + "%" : ShortestText(*number);
    }
  } else if (type == "date") {
    const std::string_view value = found.DateValue;
    if (const auto serial = ParseDateValue(value)) {
      cell.Kind = TSheetValueKind::Date;
      cell.Number = *serial;
      // A whole serial counts as a date only, and one with a fraction, such as 45000.5, as a date
      // and time.
      cell.DateParts = *serial == std::floor(*serial) ? TDateParts::Date : TDateParts::DateAndTime;
      cell.Fallback = value;
    }
  } else if (type == "time") {
    const std::string_view value = found.TimeValue;
    if (const auto days = ParseTimeValue(value)) {
      cell.Kind = TSheetValueKind::Date;
      cell.DateParts = TDateParts::Time;
      cell.Number = *days;
      cell.Fallback = value;
    }
  } else if (type == "boolean") {
    const std::string_view value = found.BooleanValue;
    cell.Kind = TSheetValueKind::Boolean;
    // Any value other than "true" or "1" counts as false.
    cell.Number = (value == "true" || value == "1") ? 1 : 0;
    cell.Fallback = cell.Number != 0 ? "TRUE" : "FALSE";
  } else if (type == "string") {
    cell.Kind = TSheetValueKind::Text;
    cell.Fallback = found.StringValue;
  }
  // The error mark overrides the kind but keeps the fallback text.
  if (found.ExtensionType == "error") cell.Kind = TSheetValueKind::Error;
}

void TOdsContentHandler::EndCell() {
  TOdsSheet& sheet = *FSheet;
  TCellStart& cell = *FCell;
  // A cell is inside only when both its row and its first column are within the limits.
  const bool inside = FColumn <= FLimits.Columns && FRow <= FLimits.Rows;
  if (!cell.Covered && inside) {
    std::string& text = FCellText;
    // The fallback is used only when the cell had no paragraph at all; an empty paragraph still
    // leaves the cell empty.
    if (FParagraphs == 0 && text.empty()) text = cell.Fallback.substr(0, FLimits.CellText);
    // A text cell with no text becomes empty, and an untyped cell with text becomes text.
    if (cell.Kind == TSheetValueKind::Text && text.empty()) cell.Kind = TSheetValueKind::Empty;
    if (cell.Kind == TSheetValueKind::Empty && !text.empty()) cell.Kind = TSheetValueKind::Text;
    const bool pictures = sheet.Pictures.size() > cell.FirstPicture;
    const bool merged = cell.ColumnSpan > 1 || cell.RowSpan > 1;
    // A cell is stored only when it holds a value, text, a picture, a merge or a comment; a style
    // alone is not enough.
    if (cell.Kind != TSheetValueKind::Empty || pictures || merged || !FCommentText.empty()) {
      // The repeat is held to the columns that are left: FColumn 16380 with a count of 10 gives 5.
      const int32_t count = std::min(cell.Count, FLimits.Columns - FColumn + 1);
      SpendRepeats(int64_t{count} - 1);
      TOdsCell stored;
      stored.Column = FColumn;
      stored.Count = count;
      stored.Kind = cell.Kind;
      stored.DateParts = cell.DateParts;
      stored.Number = cell.Number;
      // The text and the formula are written one after the other into sheet.Text: the text at
      // TextStart for TextSize bytes, then the formula for FormulaSize bytes.
      stored.TextStart = sheet.Text.size();
      stored.TextSize = static_cast<uint32_t>(text.size());
      const std::string_view formula = std::string_view(cell.Formula).substr(0, FLimits.CellText);
      stored.FormulaSize = static_cast<uint32_t>(formula.size());
      stored.Look = cell.Look;
      sheet.Text.append(text.data(), text.size());
      sheet.Text.append(formula.data(), formula.size());
      sheet.Cells.push_back(stored);
      Grow(FRow, FColumn + count - 1);
      if (merged) {
        TSheetCellRange range;
        range.Left = FColumn;
        range.Top = FRow;
        range.Right = static_cast<int32_t>(std::min<int64_t>(int64_t{FColumn} + cell.ColumnSpan - 1, FLimits.Columns));
        range.Bottom = static_cast<int32_t>(std::min<int64_t>(int64_t{FRow} + cell.RowSpan - 1, FLimits.Rows));
        sheet.Merges.push_back(range);
        // Tracks the tallest merge's height in rows, e.g. rows 3 to 6 give 4.
        sheet.TallestMerge = std::max(sheet.TallestMerge, range.Bottom - range.Top + 1);
        Grow(range.Bottom, range.Right);
      }
      for (size_t i = cell.FirstPicture; i < sheet.Pictures.size(); ++i) {
        TPictureAnchor& anchor = sheet.Pictures[i].Anchor;
        // Every picture from this cell starts at the cell's top-left corner.
        anchor.Col1 = FColumn;
        anchor.Row1 = FRow;
        // Col2 and Row2 are 0 when the frame named no end cell, which counts as before the start
        // here.
        if (anchor.Col2 < FColumn || anchor.Row2 < FRow) {
          // No end cell, or one before the start: the picture fills its cell.
          anchor.Col2 = FColumn;
          anchor.Row2 = FRow;
          // The largest offsets within the end cell on the scales StartImage uses, 0 to 1023
          // across and 0 to 255 down.
          anchor.Dx2 = 1023;
          anchor.Dy2 = 255;
        }
      }
      // A comment is attached to the first column of a repeated cell.
      if (!FCommentText.empty()) sheet.Comments.push_back(TOdsComment{FRow, FColumn, FromUtf8(FCommentText)});
    }
  }
  if (!inside) sheet.Pictures.resize(cell.FirstPicture);  // anchored past the sheet's end
  // Moves by the full repeat, stopping one past the last column.
  FColumn = static_cast<int32_t>(std::min<int64_t>(int64_t{FColumn} + cell.Count, int64_t{FLimits.Columns} + 1));
  FInCell = false;
}

void TOdsContentHandler::StartFrame(const TXmlAttribute* attributes, size_t count) {
  // Frames are read only within a cell.
  if (!FInCell) return;
  // Reset for every frame, so one frame's end cell does not carry over to the next.
  FCell->FrameEndColumn = 0;
  FCell->FrameEndRow = 0;
  FCell->FrameEndX = 0;
  FCell->FrameEndY = 0;
  const auto end = CellAddress(Attribute(attributes, count, kTable, "end-cell-address"), FLimits.Rows, FLimits.Columns);
  if (end) {
    FCell->FrameEndColumn = end->first;
    FCell->FrameEndRow = end->second;
    // end-x and end-y are read only when the end address names a cell.
    FCell->FrameEndX = ParseLengthInPoints(Attribute(attributes, count, kTable, "end-x")).value_or(0);
    FCell->FrameEndY = ParseLengthInPoints(Attribute(attributes, count, kTable, "end-y")).value_or(0);
  }
}

void TOdsContentHandler::StartImage(const TXmlAttribute* attributes, size_t count) {
  if (!FInCell) return;
  TCellStart& cell = *FCell;
  const std::string_view href = Attribute(attributes, count, kXlink, "href");
  if (href.empty()) return;  // an image held in the element itself: not read
  TOdsPicture picture;
  // Resolved against content.xml's location. A link that resolves to no part is still stored, with
  // a fault text instead of a part, cut to 200 bytes.
  if (const auto part = ResolvePartName("content.xml", href)) picture.Part = *part;
  else picture.Fault = "The picture links to \"" + std::string(href.substr(0, 200)) +
                       "\", outside the file; it is not opened.";
  picture.Anchor.Col2 = cell.FrameEndColumn;
  picture.Anchor.Row2 = cell.FrameEndRow;
  if (cell.FrameEndColumn > 0) {
    // end-x is a length into the end column: as a share of its width.
    int32_t width = 2340;
    for (const TOdsSizeRun& run : FSheet->ColumnWidths)
      if (run.First <= cell.FrameEndColumn && cell.FrameEndColumn <= run.Last && run.Size > 0) width = run.Size;
    const double widthPoints = width * 7.0 / 256 * 0.75;
    // For example, 24 points into a 48-point column gives 512.
    picture.Anchor.Dx2 = static_cast<int32_t>(std::clamp(cell.FrameEndX / widthPoints * 1024, 0.0, 1023.0));
    // end-y likewise into the end row: its height is known when it is this
    // row; a later row is taken at the default height.
    const int32_t twips = cell.FrameEndRow == FRow && FRowHeight > 0 ? FRowHeight : 256;
    picture.Anchor.Dy2 = static_cast<int32_t>(std::clamp(cell.FrameEndY / (twips / 20.0) * 256, 0.0, 255.0));
  }
  FSheet->Pictures.push_back(std::move(picture));
}

void TOdsContentHandler::StartStyle(const TXmlAttribute* attributes, size_t count) {
  const std::string_view family = Attribute(attributes, count, kStyle, "family");
  // Only column and row styles record sizes, and only cell styles record looks; any other family
  // sets neither name.
  if (family == "table-column" || family == "table-row") FStyleName = Attribute(attributes, count, kStyle, "name");
  // The document's looks are held to what a cell's index can name; past
  // that, cells show in the default look.
  else if (family == "table-cell" && FLooks.size() <= UINT16_MAX) FLookName = Attribute(attributes, count, kStyle, "name");
}

void TOdsContentHandler::StartStyleProperties(const TXmlAttribute* attributes, size_t count) {
  // A style has one family, so at most one of the two names is set here.
  if (!FLookName.empty()) StartCellStyleProperties(attributes, count);
  if (FStyleName.empty()) return;
  // A style's size entry is created only when the property is present, and it is converted when
  // read.
  if (const auto width = ParseLengthInPoints(Attribute(attributes, count, kStyle, "column-width")))
    FStyles[FStyleName].ColumnWidth = ColumnWidthUnits(*width);
  if (const auto height = ParseLengthInPoints(Attribute(attributes, count, kStyle, "row-height")))
    FStyles[FStyleName].RowHeight = RowHeightTwips(*height);
}

// A cell style's text and cell properties: only what the grid shows of a
// look; fonts by name, borders and alignment are left out.
void TOdsContentHandler::StartCellStyleProperties(const TXmlAttribute* attributes, size_t count) {
  FLastLookKnown = false;  // a name looked up before may be known now
  // A new name takes the next index. A name seen again reuses its look, so the text and cell
  // property elements fill the same look.
  auto [it, added] = FLookOf.try_emplace(FLookName, static_cast<uint16_t>(FLooks.size()));
  if (added) FLooks.emplace_back();
  TOdsCellLook& look = FLooks[it->second];
  const std::string_view weight = Attribute(attributes, count, kFo, "font-weight");
  // Any present weight sets Bold, true or false. Numeric weights are compared as three-character
  // strings: "700" is bold, "500" is not, and "1000" fails the size check.
  if (!weight.empty()) look.Bold = weight == "bold" || (weight.size() == 3 && weight >= "600" && weight <= "900");
  const std::string_view style = Attribute(attributes, count, kFo, "font-style");
  if (!style.empty()) look.Italic = style == "italic" || style == "oblique";
  if (const auto size = ParseLengthInPoints(Attribute(attributes, count, kFo, "font-size")); size && *size > 0)
    look.FontSize20 = static_cast<int32_t>(std::lround(std::min(*size, 409.0) * 20));
  const std::string_view fill = Attribute(attributes, count, kFo, "background-color");
  // A present colour that does not parse, such as "transparent", clears the fill.
  if (!fill.empty()) look.Fill = ParseColor(fill);
}

void TOdsContentHandler::AppendSpecial(std::string_view local, const TXmlAttribute* attributes, size_t count) {
  if (local == "tab") {
    AppendText("\t");
  } else if (local == "line-break") {
    AppendText("\n");
  } else if (local == "s") {
    const std::string_view c = Attribute(attributes, count, kText, "c");
    // A missing count means one space.
    const int64_t spaces = c.empty() ? 1 : ParseCount(c, FLimits.CellText).value_or(1);
    // Spaces are counted before being cut to the cell's room, so spaces the cell limit drops still
    // spend the budget.
    FRepeatedSpaces += spaces;
    if (FRepeatedSpaces > FLimits.RepeatedSpaces)
      throw EOdsError("The sheet repeats spaces into more than " + std::to_string(FLimits.RepeatedSpaces) +
                      " characters, more than a spreadsheet holds; the file is not read.");
    const size_t room = FLimits.CellText - std::min<size_t>(FCellText.size(), FLimits.CellText);
    FCellText.append(std::min<size_t>(static_cast<size_t>(spaces), room), ' ');
  }
}

void TOdsContentHandler::AppendText(std::string_view text) {
  // No room left once the text has reached the limit; nothing more is appended after that.
  const size_t room = FLimits.CellText - std::min<size_t>(FCellText.size(), FLimits.CellText);
  if (text.size() > room) {
    // Cut at a character's start, never inside one.
    size_t cut = room;
    while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
    text = text.substr(0, cut);
  }
  FCellText.append(text);
}

void TOdsContentHandler::SpendRepeats(int64_t cells) {
  // Zero or negative costs nothing.
  if (cells <= 0) return;
  // Never reset between tables, so repeats in every sheet draw on one budget.
  FRepeatedCells += cells;
  if (FRepeatedCells > FLimits.RepeatedCells)
    throw EOdsError("The sheet \"" + ToUtf8(FSheet->Name) + "\" repeats cells that hold something into more than " +
                    std::to_string(FLimits.RepeatedCells) +
                    " further cells, far more than a sheet of contacts has; the file is not read.");
}

// Extends the sheet's used area and never shrinks it.
void TOdsContentHandler::Grow(int32_t row, int32_t column) {
  FSheet->LastRow = std::max(FSheet->LastRow, row);
  FSheet->LastColumn = std::max(FSheet->LastColumn, column);
}

}  // namespace tabulon
