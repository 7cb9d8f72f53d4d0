/*
 * Expands COLINFO column ranges into a table with one entry per column, made by the first record
 * that covers a column, and answers lookups by column or by position among the columns that have
 * an entry.
 */
#include "XlsAdapter/biff/ColInfo.h"

#include <algorithm>

#include "XlsAdapter/biff/RecordList.h"

namespace tabulon {

void TColInfoList::AddRecord(const TColInfoRecord& R) {
  // A record for columns 250-300 fills columns 250-255; one whose first column is past 255 adds
  // nothing.
  const uint16_t last = std::min(R.LastColumn(), kLastColumn);
  if (R.FirstColumn() > last) return;
  if (!FTable) FTable = std::make_unique<TTable>();
  for (uint32_t col = R.FirstColumn(); col <= last; ++col) {
    FTable->ByColumn[col] = {static_cast<uint16_t>(col), R.Width(), R.XF(), R.Options()};
    FTable->Has.set(col);
  }
}

std::optional<TColInfo> TColInfoList::Find(size_t column) const {
  if (!FTable || column > kLastColumn || !FTable->Has.test(column)) return std::nullopt;
  return FTable->ByColumn[column];
}

// Counts down over the columns that have entries: index 2 with entries at 3, 7 and 9 returns
// column 9.
TColInfo TColInfoList::GetItems(size_t index) const {
  size_t left = index;
  for (size_t col = 0; FTable && col <= kLastColumn; ++col) {
    if (FTable->Has.test(col) && left-- == 0) return FTable->ByColumn[col];
  }
  FailItemsIndex(index, Count());
}

}  // namespace tabulon
