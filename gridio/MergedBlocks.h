// The merged blocks of a table: rectangles of cells shown as one, which
// never overlap. The view asks for the block of every cell it draws, so a
// lookup must not walk every block, and a block as wide as the table must
// not cost one entry per column. What the blocks cost follows the columns
// they reach, not the table's width.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tabulon {

// A block of cells: its top-left cell and how many columns and rows it
// spans (each at least 1).
struct TCellBlock {
  int32_t Col = 0;
  int32_t Row = 0;
  int32_t ColSpan = 1;
  int32_t RowSpan = 1;

  int32_t LastCol() const { return Col + ColSpan - 1; }
  int32_t LastRow() const { return Row + RowSpan - 1; }
  bool Holds(int32_t aCol, int32_t aRow) const {
    return Col <= aCol && aCol <= LastCol() && Row <= aRow && aRow <= LastRow();
  }
  bool operator==(const TCellBlock&) const = default;
};

class TMergedBlocks {
 public:
  // The highest column a block may reach is kColumnLimit - 1.
  static constexpr int32_t kColumnLimit = 1 << 15;

  // Adds `block`, first removing every block it overlaps. The block must
  // lie in columns 0..kColumnLimit - 1 and rows from 0, spans at least 1.
  void Merge(const TCellBlock& block);
  // Removes the block holding the cell; false when none does.
  bool Unmerge(int32_t aCol, int32_t aRow);
  // The block holding the cell.
  std::optional<TCellBlock> Find(int32_t aCol, int32_t aRow) const;
  // Every block, by row and then by column.
  std::vector<TCellBlock> All() const;
  bool Empty() const { return FCount == 0; }
  void Clear();
  // Keeps what lies in the first `cols` columns and `rows` rows: a block
  // whose top-left cell lies outside goes, one reaching beyond is cut
  // back, and one cut back to a single cell goes.
  void Truncate(int32_t cols, int32_t rows);

 private:
  // A segment tree over the columns 0..FLeaves - 1, FLeaves a power of two
  // that grows with the rightmost column a block reached (the tree is
  // built again then): node 1 spans them all, node n has the children 2n
  // and 2n + 1, and column c is the leaf FLeaves + c. A
  // block is filed under the fewest nodes whose columns together make its
  // columns (at most 2 per level), each node's blocks sorted by row. Blocks
  // filed under one node share all its columns, so, not overlapping, they
  // share no row: a node is searched by row alone.
  using TNode = std::vector<TCellBlock>;
  // Calls `visit(node)` for each node `block` is filed under.
  template <class TVisit>
  void ForEachFilingNode(const TCellBlock& block, TVisit visit) const;
  // Makes the tree span column `col`.
  void Reach(int32_t col);
  // Adds to `found` every block filed under `node` or below it that
  // overlaps `block`, whose columns reach into the node's.
  void CollectOverlaps(size_t node, int32_t first, int32_t last, const TCellBlock& block,
                       std::vector<TCellBlock>& found) const;
  void Remove(const TCellBlock& block);

  std::vector<TNode> FNodes;  // empty until the first merge
  size_t FLeaves = 0;
  size_t FCount = 0;
};

}  // namespace tabulon
