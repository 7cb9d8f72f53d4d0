#include "XlsAdapter/biff/ColInfo.h"

#include <algorithm>
#include <stdexcept>

namespace tabulon {

void TColInfoList::AddRecord(const TColInfoRecord& R) {
  const uint16_t last = std::min(R.LastColumn(), kLastColumn);
  for (uint32_t col = R.FirstColumn(); col <= last; ++col) {
    FByColumn[col] = {static_cast<uint16_t>(col), R.Width(), R.XF(), R.Options()};
    FHas.set(col);
  }
}

const TColInfo* TColInfoList::Find(size_t column) const {
  return column <= kLastColumn && FHas.test(column) ? &FByColumn[column] : nullptr;
}

const TColInfo& TColInfoList::GetItems(size_t index) const {
  for (size_t col = 0; col <= kLastColumn; ++col) {
    if (FHas.test(col) && index-- == 0) return FByColumn[col];
  }
  throw std::out_of_range("TColInfoList::GetItems");
}

}  // namespace tabulon
