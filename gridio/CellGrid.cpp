/*
 * Implements TCellGrid's storage and its change notices. Texts, sheet values and merged blocks
 * live in their own stores. Typed values, cell styles, comments and pictures sit in maps keyed by
 * CellKey, and own row heights and column widths in vectors that use -1 for none. Setters return
 * early outside the table and report through Changed, which either calls the handler or, between
 * BeginUpdate and EndUpdate, gathers the kinds for the outermost EndUpdate. Shrinking a count runs
 * DropRowsFrom or DropColsFrom before the new count is stored, then clamps the fixed counts to it.
 */
#include "gridio/CellGrid.h"

#include <algorithm>
#include <bit>

namespace tabulon {
namespace {

// Marks a row or column with no size of its own. OwnSize then gives the current default, so a
// later change of the default reaches that row or column.
constexpr int32_t kNoOwnSize = -1;

// Returned by reference for cells and rows without an entry; being static, those references never
// dangle.
const TCellStyle kDefaultCellStyle{};
const TRowStyle kDefaultRowStyle{};

// Side tables are keyed by cell: the row in the high half, the column in
// the low one.
uint64_t CellKey(int32_t col, int32_t row) {
  // The column goes through uint32_t so a negative one cannot sign-extend into the row half. With
  // the row high, std::map orders keys by row and then column: (col 3, row 2) is
  // 0x0000000200000003, just after every key of row 1.
  return (static_cast<uint64_t>(row) << 32) | static_cast<uint32_t>(col);
}
int32_t ColOfKey(uint64_t key) { return static_cast<int32_t>(key & 0xFFFFFFFFu); }
int32_t RowOfKey(uint64_t key) { return static_cast<int32_t>(key >> 32); }

// Bit for bit, so that a NaN written again counts as unchanged.
bool SameNumber(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// Removes the entries of cells outside the first `cols` columns and `rows`
// rows.
template <class TMap>
void EraseOutside(TMap& map, int32_t cols, int32_t rows) {
  std::erase_if(map, [&](const auto& entry) {
    return ColOfKey(entry.first) >= cols || RowOfKey(entry.first) >= rows;
  });
}

int32_t OwnSize(const std::vector<int32_t>& sizes, int32_t index, int32_t fallback) {
  const auto i = static_cast<size_t>(index);
  // A negative index turns into a huge size_t, so it falls back to the default like an index past
  // the vector's end.
  return i < sizes.size() && sizes[i] != kNoOwnSize ? sizes[i] : fallback;
}

// Sets an own size; false when it was already that.
bool SetOwnSize(std::vector<int32_t>& sizes, int32_t index, int32_t size) {
  const auto i = static_cast<size_t>(index);
  // Grows with -1 fill: giving row 5 a height on an empty vector makes it six long, with rows 0 to
  // 4 left without sizes.
  if (i >= sizes.size()) sizes.resize(i + 1, kNoOwnSize);
  if (sizes[i] == size) return false;
  sizes[i] = size;
  return true;
}

}  // namespace

// Column 0 starts with an own width of 10; the other columns use FDefaultColWidth, 30.
TCellGrid::TCellGrid(const TLocaleSettings& settings) : FSettings(settings), FColWidths{10} {}

// --- Change notices -----------------------------------------------------------

void TCellGrid::Changed(TGridChanges changes) {
  // Inside a batch the kinds are OR-ed together, so gcContent and then gcLayout are told later as
  // one notice of 3.
  if (FUpdateCount > 0) {
    FPendingChanges |= changes;
  } else if (FOnChange) {
    FOnChange(changes);
  }
}

void TCellGrid::EndUpdate() {
  // Returns at once for an unmatched call, for an inner call, or when nothing changed. The pending
  // set is cleared before the handler runs, so any changes the handler itself makes are told on
  // their own.
  if (FUpdateCount == 0 || --FUpdateCount > 0 || FPendingChanges == 0) return;
  const TGridChanges changes = FPendingChanges;
  FPendingChanges = 0;
  if (FOnChange) FOnChange(changes);
}

template <class T>
void TCellGrid::Update(T& field, const T& value, TGridChanges changes) {
  if (field == value) return;
  field = value;
  Changed(changes);
}

// --- Size and layout -----------------------------------------------------------

bool TCellGrid::InTable(int32_t col, int32_t row) const { return ColInTable(col) && RowInTable(row); }

void TCellGrid::SetRowCount(int32_t count) {
  count = std::clamp(count, 1, kMaxRowCount);
  if (count == FRowCount) return;
  // Shrinking drops first, while FRowCount still holds the old count. Growing only changes layout,
  // since the new rows are empty.
  const TGridChanges changes = count < FRowCount ? DropRowsFrom(count) : TGridChanges{gcLayout};
  FRowCount = count;
  ClampFixedCounts();
  Changed(changes);
}

void TCellGrid::SetColCount(int32_t count) {
  count = std::clamp(count, 1, kMaxColCount);
  if (count == FColCount) return;
  const TGridChanges changes = count < FColCount ? DropColsFrom(count) : TGridChanges{gcLayout};
  FColCount = count;
  ClampFixedCounts();
  Changed(changes);
}

void TCellGrid::DropCellsOutside(int32_t cols, int32_t rows) {
  FTexts.Truncate(cols, rows);
  FValues.Truncate(cols, rows);
  FMerged.Truncate(cols, rows);
  EraseOutside(FTypedValues, cols, rows);
  EraseOutside(FCellStyles, cols, rows);
  EraseOutside(FComments, cols, rows);
  EraseOutside(FPictures, cols, rows);
}

TGridChanges TCellGrid::DropRowsFrom(int32_t rows) {
  DropCellsOutside(FColCount, rows);
  std::erase_if(FRowStyles, [rows](const auto& entry) { return entry.first >= rows; });
  if (FRowHeights.size() > static_cast<size_t>(rows)) FRowHeights.resize(static_cast<size_t>(rows));
  std::erase_if(FOutlineNodes, [rows](const TOutlineNode& node) { return node.Row >= rows; });
  // Nodes starting past the end are gone, and the rest are cut to end at the new count: Row 3 with
  // Span 10, cut to 8 rows, becomes Span 5.
  for (TOutlineNode& node : FOutlineNodes) node.Span = std::min(node.Span, rows - node.Row);
  // How many selected rows survive. A selection from row 5 of 4 rows cut to 7 rows keeps 2; cut to
  // 4 rows it gives -1, clamped to 0, and the selection is emptied to row 0 as SelectRows would
  // do.
  const int32_t selected = std::clamp(rows - FSelectedRow, 0, FSelectedCount);
  if (selected == FSelectedCount) return gcLayout | gcContent;
  FSelectedCount = selected;
  if (selected == 0) FSelectedRow = 0;
  return gcLayout | gcContent | gcSelection;
}

TGridChanges TCellGrid::DropColsFrom(int32_t cols) {
  // Cutting columns leaves row styles, row heights and outline nodes alone, because they belong to
  // whole rows.
  DropCellsOutside(cols, FRowCount);
  if (FColWidths.size() > static_cast<size_t>(cols)) FColWidths.resize(static_cast<size_t>(cols));
  return gcLayout | gcContent;
}

void TCellGrid::ClampFixedCounts() {
  FFixedRows = std::min(FFixedRows, FRowCount - 1);
  FFixedFooters = std::min(FFixedFooters, FRowCount - 1);
  FFixedCols = std::min(FFixedCols, FColCount - 1);
  FFixedRightCols = std::min(FFixedRightCols, FColCount - 1);
}

void TCellGrid::SetFixedRows(int32_t count) {
  // For example, 5 fixed rows asked of a 3-row table give 2, so at least one row is not fixed.
  Update(FFixedRows, std::clamp(count, 0, FRowCount - 1), gcLayout);
}

void TCellGrid::SetFixedCols(int32_t count) {
  Update(FFixedCols, std::clamp(count, 0, FColCount - 1), gcLayout);
}

void TCellGrid::SetFixedFooters(int32_t count) {
  Update(FFixedFooters, std::clamp(count, 0, FRowCount - 1), gcLayout);
}

void TCellGrid::SetFixedRightCols(int32_t count) {
  Update(FFixedRightCols, std::clamp(count, 0, FColCount - 1), gcLayout);
}

void TCellGrid::SetFloatingFooterVisible(bool visible) {
  Update(FFloatingFooterVisible, visible, gcLayout);
}

void TCellGrid::SetDefaultRowHeight(int32_t height) {
  Update(FDefaultRowHeight, std::max(height, 0), gcLayout);
}

void TCellGrid::SetDefaultColWidth(int32_t width) {
  Update(FDefaultColWidth, std::max(width, 0), gcLayout);
}

int32_t TCellGrid::RowHeights(int32_t row) const {
  return OwnSize(FRowHeights, row, FDefaultRowHeight);
}

int32_t TCellGrid::ColWidths(int32_t col) const {
  return OwnSize(FColWidths, col, FDefaultColWidth);
}

void TCellGrid::SetRowHeights(int32_t row, int32_t height) {
  // Tells of a change only when SetOwnSize really changed the stored size; a row outside the table
  // gets no entry.
  if (RowInTable(row) && SetOwnSize(FRowHeights, row, std::max(height, 0))) Changed(gcLayout);
}

void TCellGrid::SetColWidths(int32_t col, int32_t width) {
  if (ColInTable(col) && SetOwnSize(FColWidths, col, std::max(width, 0))) Changed(gcLayout);
}

void TCellGrid::SetXYOffset(TGridPoint offset) { Update(FXYOffset, offset, gcLayout); }

void TCellGrid::SetPrintOrientation(TPrintOrientation orientation) {
  Update(FPrintOrientation, orientation, gcLayout);
}

void TCellGrid::SetDefaultVerticalAlignment(TVerticalAlignment alignment) {
  Update(FDefaultVerticalAlignment, alignment, gcLayout);
}

// --- Texts and typed values -------------------------------------------------------

std::u16string_view TCellGrid::Cells(int32_t col, int32_t row) const {
  return InTable(col, row) ? FTexts.Get(col, row) : std::u16string_view();
}

void TCellGrid::SetCells(int32_t col, int32_t row, std::u16string_view text) {
  if (!InTable(col, row)) return;
  // The import writes every cell of a sheet, most of them empty: an empty
  // text on an empty cell must cost no more than these two lookups.
  const bool textChanged = FTexts.Set(col, row, text);
  // Any sheet value is dropped, so CellKind falls back to Text or Empty. The emptiness checks
  // spare an all-text import any search of these stores.
  if (!FValues.Empty()) FValues.Erase(col, row);
  const bool wasTyped = !FTypedValues.empty() && FTypedValues.erase(CellKey(col, row)) > 0;
  if (textChanged || wasTyped) Changed(gcContent);
}

void TCellGrid::ClearCells(int32_t firstCol, int32_t row, int32_t lastCol) {
  if (!RowInTable(row)) return;
  firstCol = std::max(firstCol, 0);
  lastCol = std::min(lastCol, FColCount - 1);
  // The column range is clipped to the table first; a range lying wholly outside it ends here.
  if (firstCol > lastCol) return;
  const bool textsChanged = FTexts.Erase(firstCol, lastCol, row);
  if (!FValues.Empty()) FValues.Erase(firstCol, lastCol, row);
  bool typedChanged = false;
  if (!FTypedValues.empty()) {
    // A row's keys are contiguous, so lower_bound of the first key to upper_bound of the last
    // covers exactly columns firstCol to lastCol of this row: row 2, columns 1 to 3 span keys
    // 0x200000001 to 0x200000003.
    const auto first = FTypedValues.lower_bound(CellKey(firstCol, row));
    const auto end = FTypedValues.upper_bound(CellKey(lastCol, row));
    typedChanged = first != end;
    FTypedValues.erase(first, end);
  }
  if (textsChanged || typedChanged) Changed(gcContent);
}

void TCellGrid::SetTypedValue(int32_t col, int32_t row, TCellValueKind kind, double value) {
  if (!InTable(col, row)) return;
  const TTypedValue typed{kind, value};
  // try_emplace finds or inserts with one search; `added` is true when the cell had no typed value
  // before.
  auto [it, added] = FTypedValues.try_emplace(CellKey(col, row), typed);
  // Compared bit for bit, so NaN equals NaN but 0.0 and -0.0 count as different.
  const bool same = !added && it->second.Kind == kind && SameNumber(it->second.Number, value);
  it->second = typed;
  // The text is made again from the locale settings each time, and a change in it counts as a
  // change too.
  const bool textChanged = FTexts.Set(col, row, CellValueText(kind, value, FSettings));
  if (added || !same || textChanged) Changed(gcContent);
}

void TCellGrid::SetInts(int32_t col, int32_t row, int32_t value) { SetTypedValue(col, row, vkInteger, value); }
void TCellGrid::SetFloats(int32_t col, int32_t row, double value) { SetTypedValue(col, row, vkFloat, value); }
void TCellGrid::SetDates(int32_t col, int32_t row, TDateTime value) { SetTypedValue(col, row, vkDate, value); }
void TCellGrid::SetTimes(int32_t col, int32_t row, TDateTime value) { SetTypedValue(col, row, vkTime, value); }

TCellValueKind TCellGrid::CellValueKind(int32_t col, int32_t row) const {
  // No bounds check is needed: keys exist only for cells inside the table, since setters check
  // bounds and shrinking erases the keys outside.
  if (FTypedValues.empty()) return vkText;
  const auto it = FTypedValues.find(CellKey(col, row));
  return it == FTypedValues.end() ? vkText : it->second.Kind;
}

void TCellGrid::SetCellValue(int32_t col, int32_t row, TSheetValueKind kind, double number) {
  if (!InTable(col, row)) return;
  FValues.Set(col, row, kind, number);
}

TSheetValueKind TCellGrid::CellKind(int32_t col, int32_t row) const {
  if (!InTable(col, row)) return TSheetValueKind::Empty;
  // A value kept by the import wins; otherwise the kind follows the text alone.
  if (const std::optional<TCellValueStore::TValue> value = FValues.Get(col, row)) return value->Kind;
  return FTexts.Get(col, row).empty() ? TSheetValueKind::Empty : TSheetValueKind::Text;
}

double TCellGrid::CellValue(int32_t col, int32_t row) const {
  if (!InTable(col, row)) return 0;
  const std::optional<TCellValueStore::TValue> value = FValues.Get(col, row);
  return value ? value->Number : 0;
}

double TCellGrid::CellNumber(int32_t col, int32_t row) const {
  if (FTypedValues.empty()) return 0;
  const auto it = FTypedValues.find(CellKey(col, row));
  return it == FTypedValues.end() ? 0 : it->second.Number;
}

void TCellGrid::ClearAll() {
  // Tested before clearing so that an already empty table tells nothing; a text block that still
  // holds unused space counts as content.
  const bool hadContent = FTexts.BlockLength() > 0 || !FValues.Empty() || !FMerged.Empty() || !FTypedValues.empty() ||
                          !FCellStyles.empty() || !FRowStyles.empty() || !FComments.empty() ||
                          !FPictures.empty() || !FOutlineNodes.empty();
  FTexts.Clear();
  FValues.Clear();
  FMerged.Clear();
  FTypedValues = {};
  FCellStyles = {};
  FRowStyles = {};
  FComments = {};
  FPictures = {};
  FOutlineNodes = {};
  if (hadContent) Changed(gcContent);
}

void TCellGrid::Reset() {
  // A fresh table with the same settings supplies the starting values to compare with, so those
  // values are set in one place only: the member initialisers and the constructor.
  const TCellGrid fresh(FSettings);
  // Each Changed below is gathered and told once when this guard ends, or is folded into a batch
  // that is already running.
  TCellGridUpdate update(*this);
  ClearAll();
  SelectRows(0, 0);
  // The own sizes are copied back whole, because SetRowHeights and SetColWidths store only sizes
  // of 0 or more and cannot put back -1.
  if (FRowHeights != fresh.FRowHeights || FColWidths != fresh.FColWidths) {
    FRowHeights = fresh.FRowHeights;
    FColWidths = fresh.FColWidths;
    Changed(gcLayout);
  }
  // Counts come first, so the fixed-count setters after them clamp against the fresh counts.
  SetRowCount(fresh.FRowCount);
  SetColCount(fresh.FColCount);
  SetFixedRows(fresh.FFixedRows);
  SetFixedCols(fresh.FFixedCols);
  SetFixedFooters(fresh.FFixedFooters);
  SetFixedRightCols(fresh.FFixedRightCols);
  SetFloatingFooterVisible(fresh.FFloatingFooterVisible);
  SetDefaultRowHeight(fresh.FDefaultRowHeight);
  SetDefaultColWidth(fresh.FDefaultColWidth);
  SetXYOffset(fresh.FXYOffset);
  SetPrintOrientation(fresh.FPrintOrientation);
  SetDefaultVerticalAlignment(fresh.FDefaultVerticalAlignment);
}

// --- Merged blocks -------------------------------------------------------------

void TCellGrid::MergeCells(int32_t col, int32_t row, int32_t colSpan, int32_t rowSpan) {
  if (!InTable(col, row) || colSpan < 1 || rowSpan < 1) return;
  // Spans are cut to the table: col 6 with span 5 in 8 columns gives ColSpan 2.
  const TCellBlock block{col, row, std::min(colSpan, FColCount - col), std::min(rowSpan, FRowCount - row)};
  // This also catches a block cut down to one cell, for example col 7 with span 3 in 8 columns and
  // rowSpan 1.
  if (block.ColSpan == 1 && block.RowSpan == 1) return;
  if (FMerged.Find(col, row) == block) return;
  FMerged.Merge(block);
  Changed(gcContent);
}

void TCellGrid::UnmergeCells(int32_t col, int32_t row) {
  if (InTable(col, row) && FMerged.Unmerge(col, row)) Changed(gcContent);
}

std::optional<TCellBlock> TCellGrid::MergedBlock(int32_t col, int32_t row) const {
  if (!InTable(col, row)) return std::nullopt;
  return FMerged.Find(col, row);
}

// --- Cell and row properties -------------------------------------------------------

const TCellStyle& TCellGrid::CellStyle(int32_t col, int32_t row) const {
  if (FCellStyles.empty()) return kDefaultCellStyle;
  const auto it = FCellStyles.find(CellKey(col, row));
  return it == FCellStyles.end() ? kDefaultCellStyle : it->second;
}

template <class T>
void TCellGrid::UpdateStyle(int32_t col, int32_t row, T TCellStyle::*field, const T& value) {
  // Compared with CellStyle, which gives the defaults for a cell with no entry, so setting a
  // default value never creates an entry.
  if (!InTable(col, row) || CellStyle(col, row).*field == value) return;
  // operator[] creates a default-filled entry when the cell had none, then sets the one field.
  FCellStyles[CellKey(col, row)].*field = value;
  Changed(gcContent);
}

void TCellGrid::SetCellFontColor(int32_t col, int32_t row, TColor color) {
  UpdateStyle(col, row, &TCellStyle::FontColor, color);
}

void TCellGrid::SetCellFontSize(int32_t col, int32_t row, int32_t points) {
  UpdateStyle(col, row, &TCellStyle::FontSize, points);
}

void TCellGrid::SetCellFontName(int32_t col, int32_t row, std::u16string_view name) {
  UpdateStyle(col, row, &TCellStyle::FontName, std::u16string(name));
}

void TCellGrid::SetCellFontStyle(int32_t col, int32_t row, TFontStyles style) {
  UpdateStyle(col, row, &TCellStyle::FontStyle, style);
}

void TCellGrid::SetCellColor(int32_t col, int32_t row, TColor color) {
  UpdateStyle(col, row, &TCellStyle::Color, std::optional<TColor>(color));
}

void TCellGrid::SetCellRotation(int32_t col, int32_t row, int32_t degrees) {
  UpdateStyle(col, row, &TCellStyle::Rotation, degrees);
}

void TCellGrid::SetCellAlignment(int32_t col, int32_t row, TCellAlignment alignment) {
  UpdateStyle(col, row, &TCellStyle::Alignment, alignment);
}

void TCellGrid::SetCellReadOnly(int32_t col, int32_t row, bool readOnly) {
  UpdateStyle(col, row, &TCellStyle::ReadOnly, readOnly);
}

const TRowStyle& TCellGrid::RowStyle(int32_t row) const {
  const auto it = FRowStyles.find(row);
  return it == FRowStyles.end() ? kDefaultRowStyle : it->second;
}

void TCellGrid::SetRowColor(int32_t row, TColor color) {
  if (!RowInTable(row) || RowStyle(row).Color == color) return;
  FRowStyles[row].Color = color;
  Changed(gcContent);
}

void TCellGrid::SetRowFontColor(int32_t row, TColor color) {
  if (!RowInTable(row) || RowStyle(row).FontColor == color) return;
  FRowStyles[row].FontColor = color;
  Changed(gcContent);
}

// --- Comments, outline nodes, pictures -------------------------------------------

std::u16string_view TCellGrid::CellComment(int32_t col, int32_t row) const {
  if (FComments.empty()) return {};
  const auto it = FComments.find(CellKey(col, row));
  return it == FComments.end() ? std::u16string_view() : std::u16string_view(it->second);
}

void TCellGrid::SetCellComment(int32_t col, int32_t row, std::u16string_view text) {
  // An absent comment reads as empty, so removing a comment the cell does not have tells nothing.
  if (!InTable(col, row) || CellComment(col, row) == text) return;
  if (text.empty()) {
    FComments.erase(CellKey(col, row));
  } else {
    FComments[CellKey(col, row)] = std::u16string(text);
  }
  Changed(gcContent);
}

void TCellGrid::AddOutlineNode(int32_t row, int32_t span) {
  if (!RowInTable(row) || span < 1) return;
  // Nodes are neither merged nor deduplicated: adding the same node twice keeps two of them and
  // tells twice.
  FOutlineNodes.push_back({row, std::min(span, FRowCount - row)});
  Changed(gcContent);
}

void TCellGrid::SetCellPicture(int32_t col, int32_t row, TCellPicture picture) {
  if (!InTable(col, row)) return;
  picture.Width = std::max(picture.Width, 0);
  picture.Height = std::max(picture.Height, 0);
  FPictures[CellKey(col, row)] = std::move(picture);
  Changed(gcContent);
}

void TCellGrid::RemoveCellPicture(int32_t col, int32_t row) {
  if (!FPictures.empty() && FPictures.erase(CellKey(col, row)) > 0) Changed(gcContent);
}

const TCellPicture* TCellGrid::CellPicture(int32_t col, int32_t row) const {
  if (FPictures.empty()) return nullptr;
  const auto it = FPictures.find(CellKey(col, row));
  return it == FPictures.end() ? nullptr : &it->second;
}

const TCellPicture* TCellGrid::FirstRowPicture(int32_t row, int32_t& col) const {
  if (FPictures.empty() || row < 0) return nullptr;
  // lower_bound of column 0 gives the row's leftmost picture if the row has one, else a key of a
  // later row. With pictures at (4, 2) and (1, 3), row 2 gives column 4, row 3 gives column 1 and
  // row 5 gives nullptr.
  const auto it = FPictures.lower_bound(CellKey(0, row));
  if (it == FPictures.end() || RowOfKey(it->first) != row) return nullptr;
  col = ColOfKey(it->first);
  return &it->second;
}

// --- Row selection ---------------------------------------------------------------

void TCellGrid::SelectRows(int32_t row, int32_t count) {
  // 64-bit: row + count may pass the 32-bit range.
  const int64_t first = std::max<int64_t>(row, 0);
  // `end` is one past the last selected row, cut to RowCount: row 5 with count 10 in 8 rows
  // selects rows 5 to 7, and row -3 with count 5 selects rows 0 and 1.
  const int64_t end = std::min<int64_t>(int64_t{row} + std::max(count, 0), FRowCount);
  // An empty selection is always stored as (0, 0), so repeated empty selections compare equal and
  // tell nothing.
  const int32_t selectedRow = first < end ? static_cast<int32_t>(first) : 0;
  const int32_t selectedCount = first < end ? static_cast<int32_t>(end - first) : 0;
  if (selectedRow == FSelectedRow && selectedCount == FSelectedCount) return;
  FSelectedRow = selectedRow;
  FSelectedCount = selectedCount;
  Changed(gcSelection);
}

int32_t TCellGrid::GetSelectedRow(int32_t index) const {
  // The selection is one contiguous run, so the index-th row is an offset from FSelectedRow.
  return 0 <= index && index < FSelectedCount ? FSelectedRow + index : -1;
}

}  // namespace tabulon
