// Merged ranges found by cell. The import asks for every cell of a sheet
// with merges, so the ranges are indexed by row (each row's ranges sorted
// by first column) rather than searched one by one; the index is bounded
// by a budget of row entries, past which the ranges of the tallest merges
// are left out (a hostile part cannot make it huge).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "SheetSource/SheetCell.h"

namespace tabulon::xlsx {

class TMergeIndex {
 public:
  TMergeIndex() = default;
  TMergeIndex(const std::vector<TSheetCellRange>& merges, uint64_t maxEntries);

  // The merged range holding the cell, else the cell itself.
  TSheetCellRange At(int32_t row, int32_t col) const;

 private:
  const std::vector<TSheetCellRange>* FMerges = nullptr;
  // Row -> indices into the merges covering it, by Left.
  std::unordered_map<int32_t, std::vector<uint32_t>> FByRow;
};

}  // namespace tabulon::xlsx
