/*
 * Stores a sheet's cells as compact entries (row, column, XF, kind, and a number, code or
 * reference). Full record objects are kept only for cells added through AddRecord, and their
 * entries point to them by position. Entries are appended as they are read. Finish then sorts them
 * once, if needed, by row and column, and builds one span per row that has cells, plus an end
 * marker, so each row's cells form a contiguous slice. A lookup goes from FindRow to a
 * TCellRecordList slice, then a binary search by column, then a TCellView. The view decodes the
 * value from the entry, the shared string table or the record. Finish must run before lookups,
 * because they read the spans. CellBytes turns raw cell records into entries and links string
 * cells to the SST.
 */
#include "XlsAdapter/biff/CellStore.h"

#include <algorithm>

#include "XlsAdapter/biff/MultipleValueRecords.h"
#include "XlsAdapter/biff/RecordHeader.h"
#include "XlsAdapter/biff/ValueCellRecords.h"
#include "XlsAdapter/common/XlsErrors.h"
#include "platform/LittleEndian.h"

namespace tabulon {
namespace {

// Rows, then columns; of two cells at one address the one read later first.
bool AddressBefore(const TCellEntry& a, const TCellEntry& b) {
  // The comparison is strict, so two equal addresses compare false. AddEntry then treats a
  // duplicate as out of order, and stable_sort keeps the order of the duplicates.
  return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col;
}

}  // namespace

// --- TCellView -----------------------------------------------------------

const TCellEntry& TCellView::Entry() const { return FList->FEntries[FIndex]; }

uint16_t TCellView::Row() const { return Entry().Row; }

uint16_t TCellView::Column() const { return Entry().Col; }

uint16_t TCellView::XF() const { return Entry().XF; }

TCellKind TCellView::Kind() const { return Entry().Kind; }

const TCellRecord* TCellView::Record() const {
  const TCellEntry& entry = Entry();
  // Only Record entries have a record object, indexed by Ref. Entries of every other kind are
  // decoded from the entry alone, so this returns null for them.
  return entry.Kind == TCellKind::Record ? FList->FRecords[entry.Ref].get() : nullptr;
}

bool TCellView::IsFormula() const {
  const TCellRecord* record = Record();
  return record != nullptr && record->IsFormula();
}

TCellVariant TCellView::GetValue() const {
  const TCellEntry& entry = Entry();
  switch (entry.Kind) {
    case TCellKind::Blank: return {};
    case TCellKind::Number: return entry.Number;
    // Code holds the BoolErr value byte, and any non-zero value is true.
    case TCellKind::Boolean: return entry.Code != 0;
    // An error code not in the table shows as "#NULL!" instead of failing.
    case TCellKind::Error: return CellErrorText(entry.Code).value_or(u"#NULL!");
    // Ref holds the value that AttachToSST took from EntryAt, not the index read from the file.
    case TCellKind::SharedString: return FList->FSST->GetString(entry.Ref);
    case TCellKind::Record: return FList->FRecords[entry.Ref]->GetValue();
  }
  // This is reached only for a kind value outside the listed cases.
  return {};
}

TCellVariant TCellView::GetValueX2(TRTFRunList& runs) const {
  const TCellEntry& entry = Entry();
  if (entry.Kind == TCellKind::SharedString) {
    // The rich string is returned by value, so its runs and text are moved into the results.
    TRichString rich = FList->FSST->GetRichString(entry.Ref);
    runs = std::move(rich.RTFRuns);
    return std::move(rich.Value);
  }
  if (entry.Kind == TCellKind::Record) return FList->FRecords[entry.Ref]->GetValueX2(runs);
  runs.clear();
  return GetValue();
}

TXlsCellValue TCellView::CellValue(TRTFRunList* runs) const { return CellValueOf(*this, runs); }

// --- TCellRecordList -----------------------------------------------------

bool TCellRecordList::Find(int32_t aCol, size_t& Index) const {
  // Index is set even on a miss, to the position where aCol would go. For example, columns 1, 3
  // and 7 with aCol 4 give Index 2 and false.
  Index = 0;
  if (FCount == 0) return false;
  const auto first = FList->FEntries.begin() + static_cast<std::ptrdiff_t>(FFirst);
  const auto last = first + static_cast<std::ptrdiff_t>(FCount);
  // After Finish, a row's slice is ascending by column, which lower_bound relies on.
  const auto it = std::lower_bound(first, last, aCol, [](const TCellEntry& cell, int32_t col) {
    return cell.Col < col;
  });
  Index = static_cast<size_t>(it - first);
  return it != last && it->Col == aCol;
}

// --- TCellList -----------------------------------------------------------

void TCellList::AddEntry(const TCellEntry& aEntry) {
  // A single pair that is not in ascending address order, or a repeated address, is enough to make
  // Finish sort.
  if (!FEntries.empty() && !AddressBefore(FEntries.back(), aEntry)) FInOrder = false;
  FEntries.push_back(aEntry);
  // FCount is one past the highest row seen, not a cell count. For example, cells in rows 0 and 9
  // give 10.
  FCount = std::max(FCount, size_t{aEntry.Row} + 1);
}

void TCellList::AddRecord(std::unique_ptr<TCellRecord> aRecord) {
  TCellEntry entry;
  entry.Row = aRecord->Row();
  entry.Col = aRecord->Column();
  entry.XF = aRecord->XF();
  entry.Kind = TCellKind::Record;
  // Ref is the record's position in FRecords. Records are only appended, so earlier Refs stay
  // valid until Clear.
  entry.Ref = static_cast<uint32_t>(FRecords.size());
  FRecords.push_back(std::move(aRecord));
  AddEntry(entry);
}

void TCellList::FixFormulas(const TShrFmlaRecordList& ShrFmlas) {
  // Without shared formulas there is nothing to mix in, so the scan over every record is skipped.
  if (ShrFmlas.Count() == 0) return;
  for (const std::unique_ptr<TCellRecord>& record : FRecords) {
    auto* formula = dynamic_cast<TFormulaRecord*>(record.get());
    uint32_t key = 0;
    // Only formulas for which IsExp yields a key are considered. A formula whose key matches no
    // shared formula is left unchanged.
    if (formula == nullptr || !formula->IsExp(key)) continue;
    if (const TShrFmlaRecord* shared = ShrFmlas.Find(key)) formula->MixShared(*shared);
  }
}

void TCellList::Finish() {
  if (!FInOrder) {
    // Reversed first, so that of two cells at one address the one read
    // later comes first: a later record for a cell overrides an earlier one.
    std::ranges::reverse(FEntries);
    std::ranges::stable_sort(FEntries, AddressBefore);
    FInOrder = true;
  }
  // Room reserved for more cells than came costs address space only: its
  // pages were never touched.
  FRowSpans.clear();
  // This makes one span per distinct row, holding the index of the row's first entry. The sorted
  // order makes each row's entries contiguous.
  for (size_t i = 0; i < FEntries.size(); ++i) {
    if (i == 0 || FEntries[i].Row != FEntries[i - 1].Row) {
      FRowSpans.push_back({FEntries[i].Row, static_cast<uint32_t>(i)});
    }
  }
  // In the end marker, First is the entry count and Row is FCount, above every real row. For
  // example, entries in rows 2, 2 and 5 give {2,0}, {5,2} and {6,3}, and row 5 has 3-2=1 cell.
  FRowSpans.push_back({static_cast<uint32_t>(FCount), static_cast<uint32_t>(FEntries.size())});
}

void TCellList::Clear() {
  FEntries.release();
  // An empty list counts as sorted.
  FInOrder = true;
  FRowSpans.clear();
  FRecords.clear();
  FCount = 0;
}

const TCellList::TRowSpan* TCellList::FindRow(size_t aRow) const {
  // Fewer than two spans means no row holds cells, or that Finish has not built the spans.
  if (aRow >= FCount || FRowSpans.size() < 2) return nullptr;
  const size_t rows = FRowSpans.size() - 1;  // without the end marker
  // Rows with cells usually come one after another: try the row's place in
  // such a block before searching.
  const size_t guess = aRow - std::min<size_t>(aRow, FRowSpans.front().Row);
  if (guess < rows && FRowSpans[guess].Row == aRow) return &FRowSpans[guess];
  const auto last = FRowSpans.begin() + static_cast<std::ptrdiff_t>(rows);
  const auto it = std::lower_bound(FRowSpans.begin(), last, aRow,
                                   [](const TRowSpan& span, size_t row) { return span.Row < row; });
  // The search covers the real spans only, so the end marker is never returned as a row.
  return it != last && it->Row == aRow ? &*it : nullptr;
}

TCellRecordList TCellList::GetItems(size_t aRow) const {
  const TRowSpan* span = FindRow(aRow);
  if (span == nullptr) return {};
  // span[1] always exists, because each real span is followed by another span or by the end
  // marker.
  return TCellRecordList(*this, span->First, span[1].First - span->First);
}

TXlsCellValue TCellList::GetValueX2(int64_t Row, int64_t Col, TRTFRunList* RTFRuns) const {
  // An out-of-range address fails instead of giving empty. The runs are cleared first, so a miss
  // leaves them empty.
  CheckCellAddress(Row, Col);
  if (RTFRuns != nullptr) RTFRuns->clear();
  const TCellRecordList cells = GetItems(static_cast<size_t>(Row));
  size_t index = 0;
  // A row without cells, or one without this column, yields a default TXlsCellValue.
  if (!cells.Find(static_cast<int32_t>(Col), index)) return {};
  return cells.GetItems(index).CellValue(RTFRuns);
}

// --- TCells --------------------------------------------------------------

void TCells::FixRows() {
  FCellList.Finish();
  FRowList.Finish();
  // When the row list counts fewer than the cell list, AddRow is called once for each distinct row
  // that holds cells, and the row list is finished again.
  if (FRowList.Count() >= FCellList.Count()) return;
  for (size_t i = 0; i < FCellList.CellCount(); ++i) {
    const uint16_t row = FCellList.Cell(i).Row();
    if (i == 0 || FCellList.Cell(i - 1).Row() != row) FRowList.AddRow(row);
  }
  FRowList.Finish();
}

void TCells::Clear() {
  FRowList.Clear();
  FCellList.Clear();
}

// --- CellBytes -----------------------------------------------------------

namespace CellBytes {
namespace {

// The layout every cell record shares: row, column, XF index.
TCellEntry CellHeader(std::span<const uint8_t> data) {
  TCellEntry entry;
  // The caller must have checked for at least 6 bytes, because GetU16 reads through a raw pointer.
  entry.Row = GetU16(&data[0]);
  entry.Col = GetU16(&data[2]);
  entry.XF = GetU16(&data[4]);
  return entry;
}

void RequireSize(uint16_t aId, std::span<const uint8_t> data, size_t size) {
  if (data.size() < size) FailInvalidRecord(aId);
}

void DecodePacked(std::span<const uint8_t> data, uint32_t entrySize, bool rk,
                  std::vector<TCellEntry>& out) {
  const uint32_t count = PackedCellCount(data, entrySize);
  if (count == 0) return;
  const uint16_t row = GetU16(&data[0]);
  const uint16_t firstCol = GetU16(&data[2]);
  for (uint32_t i = 0; i < count; ++i) {
    // Entries start at byte 4, one every entrySize bytes, and entry i is column firstCol + i. For
    // MULRK (6 bytes), entry 1 has its XF at byte 10 and its RK value at byte 12.
    const size_t at = 4 + size_t{i} * entrySize;
    TCellEntry cell;
    cell.Row = row;
    cell.Col = static_cast<uint16_t>(firstCol + i);
    cell.XF = GetU16(&data[at]);
    // MULBLANK entries carry only an XF and keep the entry's default kind, as BLANK does in
    // Decode.
    if (rk) {
      cell.Kind = TCellKind::Number;
      cell.Number = RKToDouble(GetU32(&data[at + 2]));
    }
    out.push_back(cell);
  }
}

}  // namespace

bool IsCellRecord(uint16_t aId) {
  // These are the ids for which Decode produces entries.
  switch (aId) {
    case RecordId::Blank:
    case RecordId::Number:
    case RecordId::RK:
    case RecordId::BoolErr:
    case RecordId::LabelSst:
    case RecordId::MulRk:
    case RecordId::MulBlank: return true;
    default: return false;
  }
}

void Decode(uint16_t aId, std::span<const uint8_t> data, std::vector<TCellEntry>& out) {
  switch (aId) {
    case RecordId::MulRk: DecodePacked(data, 6, true, out); return;
    case RecordId::MulBlank: DecodePacked(data, 2, false, out); return;
    default: break;
  }
  // Each single-cell kind checks its own minimum: 14 bytes for the 8-byte double, 10 for a 4-byte
  // RK or SST index, and 8 for the value and flag bytes.
  RequireSize(aId, data, 6);
  TCellEntry cell = CellHeader(data);
  switch (aId) {
    case RecordId::Number:
      RequireSize(aId, data, 14);
      cell.Kind = TCellKind::Number;
      cell.Number = GetF64(&data[6]);
      break;
    case RecordId::RK:
      RequireSize(aId, data, 10);
      cell.Kind = TCellKind::Number;
      cell.Number = RKToDouble(GetU32(&data[6]));
      break;
    case RecordId::BoolErr:
      RequireSize(aId, data, 8);
      // Byte 7 chooses between error and boolean, and byte 6 holds the boolean value or the error
      // code.
      cell.Kind = data[7] != 0 ? TCellKind::Error : TCellKind::Boolean;
      cell.Code = data[6];
      break;
    case RecordId::LabelSst:
      RequireSize(aId, data, 10);
      cell.Kind = TCellKind::SharedString;
      // Here Ref is the file's SST index. AttachToSST later replaces it with the table's entry.
      cell.Ref = GetU32(&data[6]);
      break;
    default: break;  // BLANK
  }
  out.push_back(cell);
}

void AttachToSST(TCellEntry& aEntry, TSST& aSST) {
  // An index at or past the table's count fails the load, so no entry can refer outside the table.
  if (aEntry.Ref >= aSST.Count()) FailRecordsInvalid();
  // The original index is kept because Ref is overwritten next, and CountRef needs that index.
  const size_t index = aEntry.Ref;
  aEntry.Ref = aSST.EntryAt(index);
  // The reference count is what a saved copy needs: strings no cell
  // refers to are left out of it. It is not given back when the table
  // goes, which happens only with the workbook or before a new load, when
  // the strings go too. The sheet's load applies the counts at its end.
  aSST.CountRef(index);
}

}  // namespace CellBytes

}  // namespace tabulon
