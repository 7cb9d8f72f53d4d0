// The merged ranges of a worksheet in reading order, indexed once the sheet
// is loaded. The grid import asks for the merged bounds of every cell of the
// used area, so a lookup must not walk every range of the sheet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "XlsAdapter/biff/SheetRanges.h"

namespace tabulon {

class TMergedCellIndex {
 public:
  // Takes the ranges of every TMergedCells of `ranges`, in order, and
  // indexes them, replacing what the index held.
  void Build(const TRangeList& ranges);
  void Clear();

  size_t Count() const { return FRanges.size(); }
  // `index` must be below Count().
  const TXlsCellRange& Item(size_t index) const { return FRanges[index]; }
  // The first range in reading order that holds the cell, or none.
  const TXlsCellRange* Find(int32_t aRow, int32_t aCol) const;

 private:
  // Rows Top..Bottom of a tree node, whose first range holding them is
  // FRanges[Position].
  struct TRowSpan {
    int32_t Top;
    int32_t Bottom;
    uint32_t Position;
  };
  // The spans of the rows that the ranges at `positions` (ascending) hold,
  // each row given to the first of them that holds it.
  std::vector<TRowSpan> FirstHolders(const std::vector<uint32_t>& positions) const;

  std::vector<TXlsCellRange> FRanges;
  // The distinct first columns and last columns + 1 of the ranges, sorted:
  // column slice s is FColumnBreaks[s] up to FColumnBreaks[s + 1] - 1.
  std::vector<int32_t> FColumnBreaks;
  // A segment tree over the column slices: node 1 is the root, node n has
  // the children 2n and 2n + 1, and slice s is the leaf FLeaves + s. A range
  // is filed under the fewest nodes whose slices together make its columns,
  // so a cell's candidates lie on the path from its slice's leaf to the
  // root, at most 18 nodes.
  size_t FLeaves = 0;
  std::vector<std::vector<TRowSpan>> FNodes;
};

}  // namespace tabulon
