/*
 * Keeps non-overlapping merged blocks in a segment tree over columns, each block filed under the
 * nodes that exactly cover its columns. Merge widens the tree through Reach, removes the blocks
 * that overlap the new one, then files it. Find climbs from a column's leaf to the root and
 * searches each node by row. All lists each block once, and Reach and Truncate use it to refile
 * everything.
 */
#include "gridio/MergedBlocks.h"

#include <algorithm>
#include <bit>

namespace tabulon {
namespace {

// The narrowest tree: a sheet's first columns.
constexpr size_t kMinLeaves = 16;

// A node's blocks share no row and are sorted by row, so their last rows
// are sorted too: the first block ending at or after `row`.
std::vector<TCellBlock>::const_iterator FirstEndingFrom(const std::vector<TCellBlock>& node,
                                                       int32_t row) {
  return std::ranges::lower_bound(node, row, {}, &TCellBlock::LastRow);
}

bool ByRowThenCol(const TCellBlock& a, const TCellBlock& b) {
  return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col;
}

}  // namespace

template <class TVisit>
void TMergedBlocks::ForEachFilingNode(const TCellBlock& block, TVisit visit) const {
  // This is a bottom-up walk over the half-open leaf range. With 16 leaves, columns 3..6 give lo
  // 19 and hi 23, and the nodes visited are 19, 22 and 10 (columns 3, 6 and 4-5).
  size_t lo = FLeaves + static_cast<size_t>(block.Col);
  size_t hi = FLeaves + static_cast<size_t>(block.LastCol()) + 1;
  for (; lo < hi; lo /= 2, hi /= 2) {
    if (lo % 2 == 1) visit(lo++);
    if (hi % 2 == 1) visit(--hi);
  }
}

void TMergedBlocks::Reach(int32_t col) {
  const auto needed = static_cast<size_t>(col) + 1;
  if (needed <= FLeaves) return;
  // Taken before FNodes is replaced, because the blocks are read from the old tree.
  const std::vector<TCellBlock> all = All();
  // Column 20 needs 21 leaves, rounded up to 32; the tree never has fewer than 16.
  FLeaves = std::max(std::bit_ceil(needed), kMinLeaves);
  FNodes.assign(2 * FLeaves, {});
  for (const TCellBlock& block : all) {
    ForEachFilingNode(block, [&](size_t node) { FNodes[node].push_back(block); });
  }
  // All() gave them by row, so each node's blocks stay sorted by row.
}

void TMergedBlocks::Merge(const TCellBlock& block) {
  Reach(block.LastCol());
  std::vector<TCellBlock> overlaps;
  CollectOverlaps(1, 0, static_cast<int32_t>(FLeaves) - 1, block, overlaps);
  // A block is filed under several nodes: remove it once.
  std::ranges::sort(overlaps, ByRowThenCol);
  // std::unique drops only adjacent copies, hence the sort first.
  overlaps.erase(std::unique(overlaps.begin(), overlaps.end()), overlaps.end());
  for (const TCellBlock& old : overlaps) Remove(old);
  ForEachFilingNode(block, [&](size_t node) {
    TNode& blocks = FNodes[node];
    // No overlap remains, so rows in a node are distinct, and inserting after the smaller rows
    // keeps the node sorted.
    blocks.insert(std::ranges::upper_bound(blocks, block.Row, {}, &TCellBlock::Row), block);
  });
  ++FCount;
}

void TMergedBlocks::CollectOverlaps(size_t node, int32_t first, int32_t last,
                                    const TCellBlock& block, std::vector<TCellBlock>& found) const {
  // Skips subtrees whose columns miss the block's columns.
  if (last < block.Col || first > block.LastCol()) return;
  const TNode& blocks = FNodes[node];
  // Every block here spans all of the node's columns, so it overlaps exactly when its rows do.
  // These run from the first block ending at or after block.Row until one starts past
  // block.LastRow.
  for (auto it = FirstEndingFrom(blocks, block.Row); it != blocks.end() && it->Row <= block.LastRow();
       ++it) {
    found.push_back(*it);
  }
  if (node >= FLeaves) return;
  const int32_t middle = first + (last - first) / 2;
  CollectOverlaps(2 * node, first, middle, block, found);
  CollectOverlaps(2 * node + 1, middle + 1, last, block, found);
}

void TMergedBlocks::Remove(const TCellBlock& block) {
  ForEachFilingNode(block, [&](size_t node) {
    TNode& blocks = FNodes[node];
    // Rows within a node are distinct, so the first block at or after block.Row is the only
    // candidate.
    const auto it = std::ranges::lower_bound(blocks, block.Row, {}, &TCellBlock::Row);
    if (it != blocks.end() && *it == block) blocks.erase(it);
  });
  --FCount;
}

bool TMergedBlocks::Unmerge(int32_t aCol, int32_t aRow) {
  const std::optional<TCellBlock> block = Find(aCol, aRow);
  if (!block) return false;
  Remove(*block);
  return true;
}

std::optional<TCellBlock> TMergedBlocks::Find(int32_t aCol, int32_t aRow) const {
  if (FCount == 0 || aCol < 0 || static_cast<size_t>(aCol) >= FLeaves) return std::nullopt;
  // Every ancestor of the leaf covers aCol, so a block filed there spans it. The loop ends when
  // node reaches 0.
  for (size_t node = FLeaves + static_cast<size_t>(aCol); node >= 1; node /= 2) {
    const TNode& blocks = FNodes[node];
    const auto it = FirstEndingFrom(blocks, aRow);
    if (it != blocks.end() && it->Row <= aRow) return *it;
  }
  return std::nullopt;
}

std::vector<TCellBlock> TMergedBlocks::All() const {
  std::vector<TCellBlock> all;
  all.reserve(FCount);
  for (size_t node = 1; node < FNodes.size(); ++node) {
    for (const TCellBlock& block : FNodes[node]) {
      // Taken at the first of its nodes only.
      size_t first = 0;
      ForEachFilingNode(block, [&](size_t n) {
        // Each block keeps only the first node the walk visits, so exactly one node adds it.
        if (first == 0) first = n;
      });
      if (first == node) all.push_back(block);
    }
  }
  std::ranges::sort(all, ByRowThenCol);
  return all;
}

void TMergedBlocks::Clear() {
  FNodes = {};
  FLeaves = 0;
  FCount = 0;
}

void TMergedBlocks::Truncate(int32_t cols, int32_t rows) {
  if (FCount == 0) return;
  const std::vector<TCellBlock> all = All();
  Clear();
  for (TCellBlock block : all) {
    // With cols 5, a block at column 3 spanning 4 columns is cut to span 2, and a block at column
    // 5 is dropped.
    if (block.Col >= cols || block.Row >= rows) continue;
    block.ColSpan = std::min(block.ColSpan, cols - block.Col);
    block.RowSpan = std::min(block.RowSpan, rows - block.Row);
    // Merge rebuilds from zero leaves, so the tree ends only as wide as the kept blocks need.
    if (block.ColSpan > 1 || block.RowSpan > 1) Merge(block);
  }
}

}  // namespace tabulon
