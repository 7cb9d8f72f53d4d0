// The index of a table's merged blocks: after any mix of merges, unmerges
// and truncations, a lookup finds what a walk through a plain list of the
// blocks finds, for blocks narrow and wide, short and tall.
#include "gridio/MergedBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

namespace tabulon {
namespace {

// Blocks meet only when both their column ranges and their row ranges intersect, each compared as
// a closed range from Col to LastCol and from Row to LastRow.
bool Overlap(const TCellBlock& a, const TCellBlock& b) {
  return a.Col <= b.LastCol() && b.Col <= a.LastCol() && a.Row <= b.LastRow() && b.Row <= a.LastRow();
}

// The same rules over a plain list.
struct PlainBlocks {
  std::vector<TCellBlock> List;

  // Drops every block the new one overlaps before adding it, so the list never holds two
  // overlapping blocks and Find meets at most one match.
  void Merge(const TCellBlock& block) {
    std::erase_if(List, [&](const TCellBlock& b) { return Overlap(b, block); });
    List.push_back(block);
  }
  std::optional<TCellBlock> Find(int32_t col, int32_t row) const {
    for (const TCellBlock& b : List) {
      if (b.Holds(col, row)) return b;
    }
    return std::nullopt;
  }
  void Unmerge(int32_t col, int32_t row) {
    std::erase_if(List, [&](const TCellBlock& b) { return b.Holds(col, row); });
  }
  // Blocks starting at or past the new bounds go, and the rest are clipped. With cols 5, a block
  // at column 3 spanning 4 keeps span 2, while one at column 4 spanning 3 shrinks to 1; if its row
  // span is also 1, it is no longer merged and is dropped.
  void Truncate(int32_t cols, int32_t rows) {
    std::vector<TCellBlock> kept;
    for (TCellBlock b : List) {
      if (b.Col >= cols || b.Row >= rows) continue;
      b.ColSpan = std::min(b.ColSpan, cols - b.Col);
      b.RowSpan = std::min(b.RowSpan, rows - b.Row);
      if (b.ColSpan > 1 || b.RowSpan > 1) kept.push_back(b);
    }
    List = kept;
  }
  // Row-major order, by row and then by column, is the order All() must match.
  std::vector<TCellBlock> Sorted() const {
    std::vector<TCellBlock> sorted = List;
    std::ranges::sort(sorted, [](const TCellBlock& a, const TCellBlock& b) {
      return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col;
    });
    return sorted;
  }
};

struct Shape {
  const char* name;
  int32_t cols;
  int32_t rows;
  int32_t maxColSpan;
  int32_t maxRowSpan;
};

class MergedBlocksTest : public ::testing::TestWithParam<Shape> {};

TEST_P(MergedBlocksTest, FindsWhatAPlainListFinds) {
  const Shape& shape = GetParam();
  // A fixed seed replays the same steps on each run, so a failure reported with its step number
  // can be reproduced.
  std::mt19937 random(20240611);
  // Gives a value from 0 to below - 1, so every Shape count must be positive.
  const auto pick = [&](int32_t below) { return static_cast<int32_t>(random() % static_cast<uint32_t>(below)); };
  TMergedBlocks blocks;
  PlainBlocks plain;
  for (int step = 0; step < 400; ++step) {
    // One step in 20 unmerges and one truncates; the other 18 merge, so blocks accumulate.
    const int32_t what = pick(20);
    if (what == 0) {
      const int32_t col = pick(shape.cols), row = pick(shape.rows);
      EXPECT_EQ(blocks.Unmerge(col, row), plain.Find(col, row).has_value());
      plain.Unmerge(col, row);
    } else if (what == 1) {
      const int32_t cols = 1 + pick(shape.cols), rows = 1 + pick(shape.rows);
      blocks.Truncate(cols, rows);
      plain.Truncate(cols, rows);
    } else {
      const int32_t col = pick(shape.cols), row = pick(shape.rows);
      // Spans are clamped to stay inside the sheet: column 6 of 8 gets a column span of at most 2.
      const TCellBlock block{col, row, std::min(1 + pick(shape.maxColSpan), shape.cols - col),
                             std::min(1 + pick(shape.maxRowSpan), shape.rows - row)};
      blocks.Merge(block);
      plain.Merge(block);
    }
    // After each step the whole contents are compared first, then 50 random cells are probed.
    ASSERT_EQ(blocks.All(), plain.Sorted()) << "step " << step;
    for (int probe = 0; probe < 50; ++probe) {
      const int32_t col = pick(shape.cols), row = pick(shape.rows);
      ASSERT_EQ(blocks.Find(col, row), plain.Find(col, row)) << "step " << step << " cell " << col << "," << row;
    }
  }
}

// Counts one past a power of two put cells just beyond that power, in columns, in rows or in both.
INSTANTIATE_TEST_SUITE_P(Shapes, MergedBlocksTest,
                         ::testing::Values(Shape{"Small", 8, 8, 3, 3}, Shape{"Narrow", 257, 2000, 3, 4},
                                         Shape{"Wide", 257, 300, 257, 5}, Shape{"Tall", 20, 65537, 3, 65537},
                                         Shape{"Any", 257, 65537, 257, 65537},
                                         Shape{"Widest", 16385, 300, 16385, 5},
                                         Shape{"Largest", 16385, 1048577, 16385, 1048577}),
                         [](const ::testing::TestParamInfo<Shape>& instance) { return instance.param.name; });

TEST(MergedBlocks, OutsideAndEmpty) {
  TMergedBlocks blocks;
  EXPECT_FALSE(blocks.Find(0, 0).has_value());
  EXPECT_FALSE(blocks.Unmerge(0, 0));
  blocks.Merge({255, 65535, 2, 2});
  EXPECT_FALSE(blocks.Find(-1, 65535).has_value());
  EXPECT_FALSE(blocks.Find(TMergedBlocks::kColumnLimit, 0).has_value());
  // The 2-by-2 block at 255, 65535 covers 256, 65536 as its last cell.
  EXPECT_EQ(blocks.Find(256, 65536), (TCellBlock{255, 65535, 2, 2}));
  // A block in the last column of the largest sheet widens the tree; the
  // first block is still found.
  blocks.Merge({16383, 1048575, 2, 2});
  EXPECT_EQ(blocks.Find(16384, 1048576), (TCellBlock{16383, 1048575, 2, 2}));
  EXPECT_EQ(blocks.Find(256, 65536), (TCellBlock{255, 65535, 2, 2}));
  // Column 16385 lies past the wide block's last column, 16384.
  EXPECT_FALSE(blocks.Find(16385, 1048576).has_value());
  EXPECT_EQ(blocks.All().size(), 2u);
  // After Clear, lookups in both regions find nothing.
  blocks.Clear();
  EXPECT_TRUE(blocks.Empty());
  EXPECT_FALSE(blocks.Find(256, 65536).has_value());
  EXPECT_FALSE(blocks.Find(16384, 1048576).has_value());
}

}  // namespace
}  // namespace tabulon
