#include "XlsAdapter/biff/RowRecord.h"

#include <algorithm>

#include "XlsAdapter/common/XlsErrors.h"
#include "platform/LittleEndian.h"

namespace tabulon {

TRowEntry TRowEntry::FromData(std::span<const uint8_t> data) {
  return {GetU16(&data[0]), GetU16(&data[6]), GetU16(&data[12]),
          static_cast<uint16_t>(GetU16(&data[14]) & 0x0FFF)};
}

TRowRecord::TRowRecord(uint16_t aId, std::vector<uint8_t> aData)
    : TBaseRowColRecord(aId, std::move(aData)) {
  RequireSize(kSize);
  // The reserved word is written as 0, whatever the file held.
  SetU16(&MutableData()[8], 0);
}

void TRowRecordList::AddRecord(const TRowEntry& aEntry) {
  if (!FRows.empty() && aEntry.Row <= FRows.back().Row) FInOrder = false;
  FRows.push_back(aEntry);
  FCount = std::max(FCount, size_t{aEntry.Row} + 1);
}

void TRowRecordList::AddRow(uint16_t aRow) {
  if (!HasRow(aRow)) AddRecord(TRowEntry::Standard(aRow));
}

void TRowRecordList::Finish() {
  if (FInOrder) return;
  // Stable, so that of two records for one row the first one read stays.
  std::ranges::stable_sort(FRows, {}, &TRowEntry::Row);
  FRows.erase(std::unique(FRows.begin(), FRows.end(),
                          [](const TRowEntry& a, const TRowEntry& b) { return a.Row == b.Row; }),
              FRows.end());
  FInOrder = true;
}

void TRowRecordList::Clear() {
  FRows.clear();
  FInOrder = true;
  FCount = 0;
}

const TRowEntry* TRowRecordList::Lookup(size_t aRow) const {
  if (aRow >= FCount || FRows.empty()) return nullptr;
  if (!FInOrder) {  // during the load only
    const auto it = std::ranges::find(FRows, aRow, &TRowEntry::Row);
    return it != FRows.end() ? &*it : nullptr;
  }
  // Rows usually come one after another: try the row's place in such a
  // block before searching.
  const size_t guess = aRow - std::min<size_t>(aRow, FRows.front().Row);
  if (guess < FRows.size() && FRows[guess].Row == aRow) return &FRows[guess];
  const auto it = std::ranges::lower_bound(FRows, aRow, {}, &TRowEntry::Row);
  return it != FRows.end() && it->Row == aRow ? &*it : nullptr;
}

TRowEntry TRowRecordList::GetItems(size_t aRow) const {
  const TRowEntry* entry = Lookup(aRow);
  if (entry == nullptr) FailMissingRowRecord(static_cast<int64_t>(aRow));
  return *entry;
}

bool TRowRecordList::IsAutoRowHeight(size_t aRow) const {
  const TRowEntry* entry = Lookup(aRow);
  return entry == nullptr || entry->IsAutoHeight();
}

}  // namespace tabulon
