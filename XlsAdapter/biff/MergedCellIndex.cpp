/*
 * Finds the first merged range that holds a cell without walking every range. Build copies the
 * ranges of each TMergedCells in order and cuts the columns into slices at each range's first
 * column and last column + 1. It files each range in a segment tree over those slices.
 * FirstHolders turns each node's ranges into row spans, sorted and disjoint, each tagged with the
 * earliest range. Find walks from the cell's leaf to the root and keeps the smallest position
 * among the spans that hold the row.
 */
#include "XlsAdapter/biff/MergedCellIndex.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <limits>
#include <map>

namespace tabulon {
namespace {

// Rows and columns of merged ranges are 16-bit in the file.
constexpr int32_t kLastRow = 0xFFFF;

// A range whose last row or column lies before its first holds no cell.
bool HoldsCells(const TXlsCellRange& range) {
  return range.Left <= range.Right && range.Top <= range.Bottom;
}

}  // namespace

void TMergedCellIndex::Clear() {
  FRanges.clear();
  FColumnBreaks.clear();
  FLeaves = 0;
  FNodes.clear();
}

void TMergedCellIndex::Build(const TRangeList& ranges) {
  Clear();
  for (const auto& range : ranges) {
    const auto* merged = dynamic_cast<const TMergedCells*>(range.get());
    if (merged == nullptr) continue;
    for (size_t i = 0; i < merged->MergedCount(); ++i) FRanges.push_back(merged->MergedCell(i));
  }

  for (const TXlsCellRange& range : FRanges) {
    if (!HoldsCells(range)) continue;
    FColumnBreaks.push_back(range.Left);
    // Right + 1 marks where the range's columns end, so the slice that starts there lies outside
    // it.
    FColumnBreaks.push_back(range.Right + 1);
  }
  std::ranges::sort(FColumnBreaks);
  FColumnBreaks.erase(std::unique(FColumnBreaks.begin(), FColumnBreaks.end()), FColumnBreaks.end());
  // With fewer than two breaks no range holds a cell; FNodes stays empty and Find returns none.
  if (FColumnBreaks.size() < 2) return;

  const size_t slices = FColumnBreaks.size() - 1;
  // Leaves are rounded up to a power of two so the tree is complete: 3 slices give FLeaves 4,
  // nodes 1-7, and node 0 unused.
  FLeaves = std::bit_ceil(slices);
  std::vector<std::vector<uint32_t>> filed(2 * FLeaves);
  const auto sliceOf = [this](int32_t column) {
    return static_cast<size_t>(std::ranges::lower_bound(FColumnBreaks, column) -
                               FColumnBreaks.begin());
  };
  // Positions are filed in ascending order, which FirstHolders relies on.
  for (uint32_t position = 0; position < FRanges.size(); ++position) {
    const TXlsCellRange& range = FRanges[position];
    if (!HoldsCells(range)) continue;
    // The slices from the range's first column up to its last column + 1.
    size_t lo = sliceOf(range.Left) + FLeaves;
    size_t hi = sliceOf(range.Right + 1) + FLeaves;
    // Bottom-up cover of the half-open leaf range: with FLeaves 4 and slices 0-2, lo 4 and hi 7
    // file the range at node 6, then lo 2 and hi 3 file it at node 2, and lo 1 and hi 1 stop.
    for (; lo < hi; lo /= 2, hi /= 2) {
      if (lo % 2 == 1) filed[lo++].push_back(position);
      if (hi % 2 == 1) filed[--hi].push_back(position);
    }
  }

  FNodes.resize(2 * FLeaves);
  for (size_t node = 1; node < filed.size(); ++node) {
    if (!filed[node].empty()) FNodes[node] = FirstHolders(filed[node]);
  }
}

std::vector<TMergedCellIndex::TRowSpan> TMergedCellIndex::FirstHolders(
    const std::vector<uint32_t>& positions) const {
  // Ranges that share no row, as files written the usual way have them,
  // are their own spans.
  std::vector<TRowSpan> spans;
  spans.reserve(positions.size());
  for (const uint32_t position : positions) {
    spans.push_back({FRanges[position].Top, FRanges[position].Bottom, position});
  }
  if (!std::ranges::is_sorted(spans, {}, &TRowSpan::Top)) {
    std::ranges::stable_sort(spans, {}, &TRowSpan::Top);
  }
  const auto overlapping = [](const TRowSpan& a, const TRowSpan& b) { return a.Bottom >= b.Top; };
  // Sorted by Top with no neighbour overlapping, the spans are disjoint and each row has one
  // holder already.
  if (std::ranges::adjacent_find(spans, overlapping) == spans.end()) return spans;

  // Else each row goes to the first range that holds it.
  spans.clear();
  std::map<int32_t, int32_t> untaken = {{0, kLastRow}};  // first row -> last row
  for (const uint32_t position : positions) {
    const TXlsCellRange& range = FRanges[position];
    auto gap = untaken.upper_bound(range.Top);
    // Steps back to the gap that starts before Top when that gap still reaches Top, so the gap is
    // split rather than skipped.
    if (gap != untaken.begin() && std::prev(gap)->second >= range.Top) --gap;
    while (gap != untaken.end() && gap->first <= range.Bottom) {
      const auto [first, last] = *gap;
      gap = untaken.erase(gap);
      spans.push_back({std::max(first, range.Top), std::min(last, range.Bottom), position});
      if (first < range.Top) untaken.emplace(first, range.Top - 1);
      // Gaps are disjoint and sorted, so once a gap reaches past Bottom no later gap meets this
      // range.
      if (last > range.Bottom) {
        untaken.emplace(range.Bottom + 1, last);
        break;
      }
    }
    if (untaken.empty()) break;
  }
  // Find binary-searches on Top; the spans never overlap, since each row was taken once.
  std::ranges::sort(spans, {}, &TRowSpan::Top);
  return spans;
}

const TXlsCellRange* TMergedCellIndex::Find(int32_t aRow, int32_t aCol) const {
  if (FNodes.empty()) return nullptr;
  const auto after = std::ranges::upper_bound(FColumnBreaks, aCol);
  // A column before the first break, or at or after the last break, lies in no slice.
  if (after == FColumnBreaks.begin() || after == FColumnBreaks.end()) return nullptr;
  const size_t slice = static_cast<size_t>(after - FColumnBreaks.begin()) - 1;
  uint32_t first = std::numeric_limits<uint32_t>::max();
  for (size_t node = FLeaves + slice; node >= 1; node /= 2) {
    const std::vector<TRowSpan>& spans = FNodes[node];
    auto span = std::ranges::upper_bound(spans, aRow, {}, &TRowSpan::Top);
    if (span == spans.begin()) continue;
    --span;
    // Spans in a node are disjoint, so only the last one starting at or before the row can hold
    // it. The smallest position on the path is the first range in reading order.
    if (span->Bottom >= aRow) first = std::min(first, span->Position);
  }
  return first == std::numeric_limits<uint32_t>::max() ? nullptr : &FRanges[first];
}

}  // namespace tabulon
