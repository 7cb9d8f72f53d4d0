// Ordered lists that own their records.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "XlsAdapter/biff/BaseRecord.h"
#include "XlsAdapter/common/XlsErrors.h"

namespace tabulon {

// "The index "%d" of the property "Items" is not in the range 0-<count - 1>":
// a list read at a position it does not have.
[[noreturn]] inline void FailItemsIndex(size_t index, size_t count) {
  FailIndexOutOfRange(static_cast<int64_t>(index), "Items", 0, static_cast<int64_t>(count) - 1);
}

template <class TRecord>
class TRecordList {
 public:
  void Add(std::unique_ptr<TRecord> aRecord) { FItems.push_back(std::move(aRecord)); }
  size_t Count() const { return FItems.size(); }
  bool Empty() const { return FItems.empty(); }
  // Fails with "The index "%d" of the property "Items" is not in the range
  // 0-<Count() - 1>" for an index not below Count().
  TRecord& GetItems(size_t index) const {
    if (index >= FItems.size()) FailItemsIndex(index, FItems.size());
    return *FItems[index];
  }
  TRecord& Last() const { return *FItems.back(); }
  void Clear() { FItems.clear(); }

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  std::vector<std::unique_ptr<TRecord>> FItems;
};

using TBaseRecordList = TRecordList<TBaseRecord>;

// The record as the class the factory made it, taken over from `record`;
// `record` must hold an object of that class.
template <class TRecord>
std::unique_ptr<TRecord> TakeAs(std::unique_ptr<TBaseRecord>& record) {
  auto* typed = dynamic_cast<TRecord*>(record.get());
  if (typed == nullptr) return nullptr;
  record.release();
  return std::unique_ptr<TRecord>(typed);
}

}  // namespace tabulon
