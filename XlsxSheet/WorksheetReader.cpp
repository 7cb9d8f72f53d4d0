/*
 * Streams a worksheet part into TSheetData. StartElement keeps a stack that names only the
 * elements the reader acts on, so a <c> counts only inside a row inside sheetData. Each cell is
 * built at its end tag from the type, style and raw text gathered since its start tag. Text values
 * and formulas go into FOut.Texts with a length prefix and are referenced by offset. EndRow sorts
 * a row whose columns went backwards, and Finish sorts the rows and separates overlapping column
 * ranges once the whole part is read. Every growth of rows, cells, merges and text is checked
 * against the budget and throws when it is exceeded.
 */
#include "XlsxSheet/WorksheetReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "Package/PackageError.h"
#include "XlsxSheet/CellReference.h"
#include "XlsxSheet/XlsxNames.h"
#include "XlsxSheet/XlsxText.h"
#include "XlsxSheet/XmlPart.h"
#include "platform/DateTime.h"

namespace tabulon::xlsx {
namespace {

// Twips of a height in points, none when it is no height a row can have.
std::optional<int32_t> Twips(std::string_view points) {
  const auto value = ParseDouble(points);
  if (!value || *value < 0 || *value > 409.5) return std::nullopt;
  // 15.75 points gives 315 twips; lround rounds halves away from zero, so 0.025 points gives 1.
  return static_cast<int32_t>(std::lround(*value * 20));
}

// 1/256 of a character of a width in characters.
std::optional<int32_t> WidthUnits(std::string_view characters) {
  const auto value = ParseDouble(characters);
  if (!value || *value < 0 || *value > 255) return std::nullopt;
  // 8.43 characters gives lround(2158.08) = 2158.
  return static_cast<int32_t>(std::lround(*value * 256));
}

// Reads exactly `count` ASCII digits starting at `at`. It fails when the text is too short or
// holds a non-digit, and `out` may then hold a partial value.
bool Digits(std::string_view text, size_t at, size_t count, int& out) {
  if (at + count > text.size()) return false;
  out = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

// "hh:mm[:ss[.fff]]" from `at`; the fraction of a day.
std::optional<double> ParseIsoTime(std::string_view text, size_t at, size_t& end) {
  // Hours and minutes take two digits each and seconds are optional. A fraction after '.' or ','
  // is read only after seconds, with as many digits as are given.
  int hour = 0, minute = 0, second = 0;
  if (!Digits(text, at, 2, hour) || at + 2 >= text.size() || text[at + 2] != ':' || !Digits(text, at + 3, 2, minute))
    return std::nullopt;
  at += 5;
  double fraction = 0;
  if (at < text.size() && text[at] == ':') {
    if (!Digits(text, at + 1, 2, second)) return std::nullopt;
    at += 3;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
      double scale = 0.1;
      ++at;
      // Each digit is worth a tenth of the one before: ".25" adds 0.2 + 0.05 = 0.25 seconds.
      for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, scale /= 10) fraction += (text[at] - '0') * scale;
    }
  }
  TDateTime time = 0;
  // 24:00 or 24:00:00 means a whole day, 1.0; any fraction is still added below.
  if (hour == 24 && minute == 0 && second == 0) {
    time = 1;
  } else if (!TryEncodeTime(hour, minute, second, 0, time)) {
    return std::nullopt;
  }
  // `end` moves only on success, to the first character after the time, which is where the caller
  // looks for a zone.
  end = at;
  // Seconds become a fraction of a day: 0.5 s adds 0.5 / 86400.
  return time + fraction / 86400.0;
}

}  // namespace

// Trailing spaces are trimmed first, so "13:45 " parses like "13:45".
std::optional<double> ParseIsoDateTime(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // A zone is dropped: the sheet shows the wall-clock time written.
  size_t end = 0;
  double days = 0;
  int year = 0, month = 0, day = 0;
  // The date path needs exactly "YYYY-MM-DD" in the first ten characters; anything else is tried
  // as a time on its own.
  if (Digits(text, 0, 4, year) && text.size() >= 10 && text[4] == '-' && Digits(text, 5, 2, month) &&
      text[7] == '-' && Digits(text, 8, 2, day)) {
    TDateTime date = 0;
    if (!TryEncodeDate(year, month, day, date)) return std::nullopt;
    days = date;
    end = 10;
    if (end < text.size() && (text[end] == 'T' || text[end] == ' ')) {
      const auto time = ParseIsoTime(text, end + 1, end);
      if (!time) return std::nullopt;
      // On a negative date the time is subtracted, so day -1 at 12:00 gives -1.5 rather than -0.5.
      days += days < 0 ? -*time : *time;
    }
  } else {
    // Without a date, an optional leading T comes before the time, and the result is a fraction of
    // a day alone.
    const size_t start = !text.empty() && text[0] == 'T' ? 1 : 0;
    const auto time = ParseIsoTime(text, start, end);
    if (!time) return std::nullopt;
    days = *time;
  }
  const std::string_view zone = text.substr(end);
  // Whatever follows must be "Z" or a sign and 2, 4 or 5 more characters ("+05", "+0530",
  // "+05:30"). These characters are not checked further.
  const bool zoneOk = zone.empty() || zone == "Z" ||
                      ((zone[0] == '+' || zone[0] == '-') && (zone.size() == 6 || zone.size() == 5 || zone.size() == 3));
  if (!zoneOk) return std::nullopt;
  return days;
}

TWorksheetReader::TWorksheetReader(TSheetData& out, std::string partName, TSheetBudget budget)
    : FOut(out), FPart(std::move(partName)), FBudget(budget) {}

void TWorksheetReader::PastLimits(int64_t row, int64_t column) const {
  throw EPackageError("The sheet part \"" + FPart + "\" has a cell at row " + std::to_string(row) + ", column " +
                      std::to_string(column) +
                      ", past the 1,048,576 rows and 16,384 columns a sheet holds: it is refused.");
}

void TWorksheetReader::OverBudget() const {
  throw EPackageError("The sheet part \"" + FPart +
                      "\" holds more cells or text than a file of this size can: it is refused.");
}

// Each text is stored as a 4-byte length in host byte order followed by its bytes, and the
// returned offset points at the length. The budget counts the prefix, so a 10-byte text needs 14
// bytes free.
uint64_t TWorksheetReader::KeepText(std::string_view text) {
  if (FOut.Texts.size() + text.size() + 4 > FBudget.MaxTextBytes) OverBudget();
  const uint64_t offset = FOut.Texts.size();
  const auto length = static_cast<uint32_t>(text.size());
  char prefix[4];
  std::memcpy(prefix, &length, 4);
  FOut.Texts.append(prefix, 4);
  FOut.Texts.append(text.data(), text.size());
  return offset;
}

void TWorksheetReader::StartElement(const TXmlName& name, const TXmlAttribute* attributes, size_t count) {
  // The parent is the innermost open element as it was classified; an empty stack means the root.
  const EElement parent = FStack.empty() ? EElement::Other : FStack.back();
  EElement element = EElement::Other;
  if (IsSheetMl(name.Namespace) && parent != EElement::Phonetic) {
    const std::string_view local = name.Local;
    // worksheet counts only as the root element.
    if (FStack.empty() && local == "worksheet") {
      element = EElement::Worksheet;
    } else if (parent == EElement::Worksheet) {
      if (local == "sheetData") {
        element = EElement::SheetData;
      } else if (local == "cols") {
        element = EElement::Cols;
      } else if (local == "mergeCells") {
        element = EElement::MergeCells;
      } else if (local == "sheetFormatPr") {
        if (const auto h = Attribute(attributes, count, "defaultRowHeight"))
          if (const auto twips = Twips(*h)) FOut.DefaultRowHeight = *twips;
        if (const auto w = Attribute(attributes, count, "defaultColWidth")) {
          if (const auto units = WidthUnits(*w)) FOut.DefaultColumnWidth = *units;
        } else if (const auto b = Attribute(attributes, count, "baseColWidth")) {
          // The default width is the base width and some padding.
          if (const auto units = WidthUnits(*b)) FOut.DefaultColumnWidth = *units + 5 * 256 / 7;
        }
      } else if (local == "drawing") {
        if (const auto id = RelationshipAttribute(attributes, count, "id")) FOut.DrawingId = std::string(*id);
      } else if (local == "pageSetup") {
        if (const auto o = Attribute(attributes, count, "orientation")) {
          if (*o == "landscape") FOut.Orientation = TSheetOrientation::Landscape;
          else if (*o == "portrait") FOut.Orientation = TSheetOrientation::Portrait;
        }
      }
    } else if (parent == EElement::Other && local == "sheetView" && FStack.size() == 2) {
      if (const auto zoom = Attribute(attributes, count, "zoomScale")) {
        // An unreadable zoomScale counts as 100, which is stored; parsed values outside 10 to 400
        // leave Zoom unchanged.
        const int64_t value = ParseInteger(*zoom).value_or(100);
        if (value >= 10 && value <= 400) FOut.Zoom = static_cast<int32_t>(value);
      }
    } else if (parent == EElement::SheetData && local == "row") {
      element = EElement::Row;
      StartRow(attributes, count);
    } else if (parent == EElement::Row && local == "c") {
      element = EElement::Cell;
      StartCell(attributes, count);
    } else if (parent == EElement::Cell && local == "v") {
      element = EElement::Value;
      FValue.clear();
      // <v> and <is> both fill FValue. FHasValue records that a value element was present even
      // when its text turns out empty.
      FHasValue = true;
    } else if (parent == EElement::Cell && local == "f") {
      element = EElement::Formula;
      FFormula.clear();
      FHasFormula = true;
    } else if (parent == EElement::Cell && local == "is") {
      element = EElement::Inline;
      FValue.clear();
      FHasValue = true;
    } else if ((parent == EElement::Inline || parent == EElement::InlineRun) && local == "t") {
      element = EElement::InlineText;
      // FRunText holds one <t>; it is unescaped into FValue when the <t> ends.
      FRunText.clear();
    } else if (parent == EElement::Inline && local == "r") {
      element = EElement::InlineRun;
    } else if (parent == EElement::Inline && (local == "rPh" || local == "phoneticPr")) {
      element = EElement::Phonetic;
    } else if (parent == EElement::Cols && local == "col") {
      Column(attributes, count);
    } else if (parent == EElement::MergeCells && local == "mergeCell") {
      if (const auto ref = Attribute(attributes, count, "ref"))
        if (const auto range = ParseRangeReference(*ref)) {
          // A merge costs more than a cell to index: a sixteenth of the
          // cells a sheet may keep is far more than any sheet merges.
          if (FOut.Merges.size() >= FBudget.MaxCells / 16) OverBudget();
          FOut.Merges.push_back(*range);
        }
    }
  } else if (parent == EElement::Phonetic) {
    element = EElement::Phonetic;
  }
  // Every start tag pushes exactly one entry, unrecognised elements included, so each end tag's
  // pop stays paired with it.
  FStack.push_back(element);
}

void TWorksheetReader::EndElement(const TXmlName&) {
  if (FStack.empty()) return;
  const EElement element = FStack.back();
  FStack.pop_back();
  switch (element) {
    case EElement::Row: EndRow(); break;
    case EElement::Cell: EndCell(); break;
    // Unescaping each run as it closes makes a string of several runs the concatenation of those
    // runs.
    case EElement::InlineText: AppendUnescaped(FValue, FRunText); break;
    default: break;
  }
}

void TWorksheetReader::Text(std::string_view text) {
  if (FStack.empty()) return;
  std::string* into = nullptr;
  switch (FStack.back()) {
    case EElement::Value: into = &FValue; break;
    case EElement::Formula: into = &FFormula; break;
    case EElement::InlineText: into = &FRunText; break;
    default: return;
  }
  // The check runs per buffer before appending, so an oversized value is refused while it is still
  // being read.
  if (into->size() + text.size() > FBudget.MaxTextBytes) OverBudget();
  into->append(text);
}

void TWorksheetReader::StartRow(const TXmlAttribute* attributes, size_t count) {
  // Without a usable r (absent, unreadable or below 1), the row follows the previous one: r=5 and
  // then no r gives 6.
  int64_t row = FRow + 1;
  if (const auto r = Attribute(attributes, count, "r")) {
    const auto value = ParseInteger(*r);
    if (value && *value >= 1) row = *value;
  }
  if (row > kMaxSheetRows) PastLimits(row, 1);
  // A row number not above the last one marks the whole sheet for sorting in Finish. The row is
  // still kept, so a repeated number leaves two rows.
  if (row <= FRow) FRowsUnsorted = true;
  FRow = row;
  FColumn = 0;
  FRowOpen = true;
  FRowUnsorted = false;
  TStoredRow stored;
  stored.Row = static_cast<uint32_t>(row);
  // FirstCell is the index the row's first cell will take, because a row's cells are appended to
  // FOut.Cells contiguously.
  stored.FirstCell = FOut.Cells.size();
  // A height the writer did not fix (no customHeight) is the one it laid
  // the row out at: spreadsheets show it, so it counts as well.
  if (const auto ht = Attribute(attributes, count, "ht"))
    if (const auto twips = Twips(*ht)) stored.Height = *twips;
  if (const auto hidden = Attribute(attributes, count, "hidden")) stored.Hidden = ParseBoolean(*hidden).value_or(false);
  // Outline levels run from 1 to 7 (ECMA-376 Part 1, 18.3.1.73); any other
  // value is no level.
  if (const auto level = Attribute(attributes, count, "outlineLevel"))
    if (const auto value = ParseInteger(*level); value && *value >= 1 && *value <= 7)
      stored.OutlineLevel = static_cast<uint8_t>(*value);
  // A row style is kept only when customFormat is true and s is a non-negative int32.
  if (const auto custom = Attribute(attributes, count, "customFormat"); custom && ParseBoolean(*custom).value_or(false))
    if (const auto s = Attribute(attributes, count, "s"))
      if (const auto style = ParseInteger(*s); style && *style >= 0 && *style <= INT32_MAX)
        stored.Style = static_cast<int32_t>(*style);
  // Rows count against the cell budget too, so many empty rows cannot grow Rows without limit.
  if (FOut.Rows.size() >= FBudget.MaxCells) OverBudget();
  FOut.Rows.push_back(stored);
}

void TWorksheetReader::EndRow() {
  FRowOpen = false;
  TStoredRow& row = FOut.Rows.back();
  row.CellCount = static_cast<uint32_t>(FOut.Cells.size() - row.FirstCell);
  // A row with no cells whose Height and Style are still negative, that is not hidden and has no
  // outline level, is removed.
  if (row.CellCount == 0 && row.Height < 0 && row.Style < 0 && !row.Hidden && row.OutlineLevel == 0) {
    FOut.Rows.pop_back();  // nothing to keep
    return;
  }
  if (FRowUnsorted) {
    // Cells written out of order: sorted by column, the last one written
    // of a column kept, formulas following their cells.
    const uint64_t first = row.FirstCell;
    std::vector<uint32_t> order(row.CellCount);
    std::iota(order.begin(), order.end(), 0U);
    TStoredCell* cells = FOut.Cells.data() + first;
    // The stable sort keeps cells of equal column in writing order. Skipping every cell that a
    // same-column cell follows then keeps the last one written: columns 3, 1, 3 sort to 1, 3, 3,
    // and the first 3 is dropped.
    std::stable_sort(order.begin(), order.end(),
                     [cells](uint32_t a, uint32_t b) { return cells[a].Column < cells[b].Column; });
    std::vector<TStoredCell> sorted;
    std::vector<uint32_t> kept;  // original position of each sorted cell
    for (size_t i = 0; i < order.size(); ++i) {
      if (i + 1 < order.size() && cells[order[i + 1]].Column == cells[order[i]].Column) continue;
      sorted.push_back(cells[order[i]]);
      kept.push_back(order[i]);
    }
    std::vector<int64_t> newIndex(row.CellCount, -1);
    for (size_t i = 0; i < kept.size(); ++i) newIndex[kept[i]] = static_cast<int64_t>(i);
    // Formulas of this row are the last ones kept.
    size_t f = FOut.Formulas.size();
    while (f > 0 && FOut.Formulas[f - 1].Cell >= first) --f;
    std::vector<TFormulaRef> formulas;
    for (size_t i = f; i < FOut.Formulas.size(); ++i) {
      // Each formula moves to its cell's sorted position, and a formula whose cell was dropped as
      // a duplicate is dropped with it.
      const int64_t moved = newIndex[FOut.Formulas[i].Cell - first];
      if (moved >= 0) formulas.push_back({first + static_cast<uint64_t>(moved), FOut.Formulas[i].Offset});
    }
    // Sorting by cell keeps FOut.Formulas in cell order across rows, which the tail search above
    // depends on.
    std::sort(formulas.begin(), formulas.end(), [](const TFormulaRef& a, const TFormulaRef& b) { return a.Cell < b.Cell; });
    FOut.Formulas.resize(f);
    for (const TFormulaRef& ref : formulas) FOut.Formulas.push_back(ref);
    // sorted is never longer than the row, so copying it over the row's cells and shrinking Cells
    // leaves the row in place.
    std::copy(sorted.begin(), sorted.end(), cells);
    FOut.Cells.resize(first + sorted.size());
    row.CellCount = static_cast<uint32_t>(sorted.size());
  }
  if (row.CellCount > 0) {
    FOut.LastRow = std::max<int32_t>(FOut.LastRow, static_cast<int32_t>(row.Row));
    // Cells are in column order here, so the last one has the row's highest column. LastColumn is
    // a count: a last cell at index 4 (E) gives 5.
    FOut.LastColumn = std::max<int32_t>(FOut.LastColumn, FOut.Cells[row.FirstCell + row.CellCount - 1].Column + 1);
  }
}

void TWorksheetReader::StartCell(const TXmlAttribute* attributes, size_t count) {
  // A cell without a usable r takes the column after the previous cell, and FColumn restarts at 0
  // with each row.
  int64_t column = FColumn + 1;
  if (const auto r = Attribute(attributes, count, "r")) {
    // A reference that names no cell is taken as no reference.
    if (const auto ref = ParseCellReference(*r); ref && ref->Column >= 1) column = ref->Column;
  }
  if (column > kMaxSheetColumns) PastLimits(FRow, column);
  // A column not past the last one marks only this row for sorting in EndRow.
  if (column <= FColumn) FRowUnsorted = true;
  FColumn = column;
  // A cell with no t is a number.
  FCellType.assign(Attribute(attributes, count, "t").value_or("n"));
  FCellStyle = 0;
  if (const auto s = Attribute(attributes, count, "s"))
    if (const auto style = ParseInteger(*s); style && *style >= 0 && *style <= UINT32_MAX)
      FCellStyle = static_cast<uint32_t>(*style);
  FHasValue = false;
  FHasFormula = false;
  FValue.clear();
  FFormula.clear();
}

void TWorksheetReader::EndCell() {
  // A cell outside a row, or one with no v or is element, is not stored, even when it has a style
  // or a formula.
  if (!FRowOpen || !FHasValue) return;
  TStoredCell cell;
  cell.Column = static_cast<uint16_t>(FColumn - 1);
  cell.Style = FCellStyle;
  const std::string& type = FCellType;
  if (type == "s") {
    const auto index = ParseInteger(FValue);
    if (!index || *index < 0) return;  // names no string: the cell is empty
    cell.Type = ECellType::SharedString;
    cell.Value.Index = static_cast<uint64_t>(*index);
  } else if (type == "str" || type == "inlineStr" || type == "e") {
    std::string text;
    if (type == "e") text = FValue;
    else if (type == "inlineStr") text = FValue;  // runs decoded as they ended
    else AppendUnescaped(text, FValue);
    // An empty text or error value stores no cell.
    if (text.empty()) return;
    cell.Type = type == "e" ? ECellType::Error : ECellType::Text;
    cell.Value.Index = KeepText(text);
  } else if (type == "b") {
    const auto value = ParseBoolean(FValue);
    if (!value) return;
    cell.Type = ECellType::Boolean;
    cell.Value.Number = *value ? 1 : 0;
  } else if (type == "d") {
    const auto days = ParseIsoDateTime(FValue);
    if (!days) return;
    cell.Type = ECellType::Date;
    cell.Value.Number = *days;
  } else {
    const auto value = ParseDouble(FValue);
    if (!value) {
      // Not a number: shown as the text the file holds rather than lost.
      if (FValue.empty()) return;
      cell.Type = ECellType::Text;
      cell.Value.Index = KeepText(FValue);
    } else {
      cell.Type = ECellType::Number;
      cell.Value.Number = *value;
    }
  }
  // The cell budget is checked before the formula is kept, so a refused cell leaves no formula
  // behind.
  if (FOut.Cells.size() >= FBudget.MaxCells) OverBudget();
  if (FHasFormula && !FFormula.empty()) {
    cell.HasFormula = 1;
    // The formula records the index the cell is about to take, which is why the cell is pushed
    // only afterwards.
    FOut.Formulas.push_back({FOut.Cells.size(), KeepText(FFormula)});
  }
  FOut.Cells.push_back(cell);
}

void TWorksheetReader::Column(const TXmlAttribute* attributes, size_t count) {
  const auto min = ParseInteger(Attribute(attributes, count, "min").value_or(""));
  const auto max = ParseInteger(Attribute(attributes, count, "max").value_or(""));
  // A range needs min ≥ 1, max ≥ min and min within the sheet's columns; any other is skipped.
  // Once there are as many ranges as columns, further ones are dropped without error.
  if (!min || !max || *min < 1 || *max < *min || *min > kMaxSheetColumns) return;
  if (FOut.Columns.size() >= kMaxSheetColumns) return;
  TColumnRange range;
  range.First = static_cast<int32_t>(*min);
  range.Last = static_cast<int32_t>(std::min<int64_t>(*max, kMaxSheetColumns));
  // An unreadable width is stored as -1.
  if (const auto w = Attribute(attributes, count, "width")) range.Width = WidthUnits(*w).value_or(-1);
  if (const auto hidden = Attribute(attributes, count, "hidden")) range.Hidden = ParseBoolean(*hidden).value_or(false);
  FOut.Columns.push_back(range);
}

void TWorksheetReader::Finish() {
  // The stable sort keeps rows that share a number in the order they were written.
  if (FRowsUnsorted) {
    std::stable_sort(FOut.Rows.begin(), FOut.Rows.end(),
                     [](const TStoredRow& a, const TStoredRow& b) { return a.Row < b.Row; });
  }
  // Column ranges in order and apart: where two overlap, the one that
  // starts first keeps the shared columns, so that each column has one
  // range and finding it is a binary search.
  std::stable_sort(FOut.Columns.begin(), FOut.Columns.end(),
                   [](const TColumnRange& a, const TColumnRange& b) { return a.First < b.First; });
  std::vector<TColumnRange> apart;
  for (TColumnRange range : FOut.Columns) {
    // Ranges 1–5 and 3–8 become 1–5 and 6–8, and a range 2–4 after 1–10 is covered entirely and
    // dropped.
    if (!apart.empty() && range.First <= apart.back().Last) range.First = apart.back().Last + 1;
    if (range.First <= range.Last) apart.push_back(range);
  }
  FOut.Columns = std::move(apart);
}

}  // namespace tabulon::xlsx
