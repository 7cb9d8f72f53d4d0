#include "XlsxSheet/MergeIndex.h"

#include <algorithm>

namespace tabulon::xlsx {

TMergeIndex::TMergeIndex(const std::vector<TSheetCellRange>& merges, uint64_t maxEntries) : FMerges(&merges) {
  // Shorter merges first, so that a budget running out leaves out the
  // tallest (the least likely to be real).
  std::vector<uint32_t> order(merges.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&merges](uint32_t a, uint32_t b) {
    return merges[a].Bottom - merges[a].Top < merges[b].Bottom - merges[b].Top;
  });
  uint64_t entries = 0;
  for (const uint32_t i : order) {
    const TSheetCellRange& m = merges[i];
    const uint64_t height = static_cast<uint64_t>(m.Bottom - m.Top) + 1;
    if (entries + height > maxEntries) break;
    entries += height;
    for (int32_t row = m.Top; row <= m.Bottom; ++row) FByRow[row].push_back(i);
  }
  for (auto& [row, list] : FByRow)
    std::sort(list.begin(), list.end(), [&merges](uint32_t a, uint32_t b) {
      return merges[a].Left != merges[b].Left ? merges[a].Left < merges[b].Left : a < b;
    });
}

TSheetCellRange TMergeIndex::At(int32_t row, int32_t col) const {
  const TSheetCellRange self{col, row, col, row};
  if (!FMerges) return self;
  const auto found = FByRow.find(row);
  if (found == FByRow.end()) return self;
  const std::vector<uint32_t>& list = found->second;
  const std::vector<TSheetCellRange>& merges = *FMerges;
  // The last range starting at or before the column; ranges of a sane
  // sheet do not overlap, so it is the one if any is. A few before it are
  // tried for sheets whose ranges do.
  auto it = std::upper_bound(list.begin(), list.end(), col,
                             [&merges](int32_t c, uint32_t i) { return c < merges[i].Left; });
  for (int tries = 0; it != list.begin() && tries < 8; ++tries) {
    --it;
    if (merges[*it].Right >= col) return merges[*it];
  }
  return self;
}

}  // namespace tabulon::xlsx
