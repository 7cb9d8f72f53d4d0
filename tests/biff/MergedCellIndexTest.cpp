// The index of a sheet's merged ranges: a lookup finds what a walk through
// every range in reading order finds, also where ranges overlap, are empty
// or lie beyond the sheet's columns.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>

#include "XlsAdapter/biff/MergedCellIndex.h"
#include "tests/biff/WorkbookTestUtil.h"

namespace tabulon {
namespace {

using testing::TByteWriter;

// First row, last row, first column, last column, as the file stores them.
using TStoredRange = std::array<uint16_t, 4>;

std::unique_ptr<TMergedCells> MergedCells(const std::vector<TStoredRange>& ranges) {
  TByteWriter data;
  data.U16(static_cast<uint16_t>(ranges.size()));
  for (const auto& r : ranges) data.U16(r[0]).U16(r[1]).U16(r[2]).U16(r[3]);
  const auto record = MakeRecord<TCellMergingRecord>(0x00E5, data.Take());
  auto merged = std::make_unique<TMergedCells>();
  merged->LoadFromRecord(*record);
  return merged;
}

// The first range in reading order that holds the cell, found the slow way.
std::optional<TXlsCellRange> Walk(const TRangeList& ranges, int32_t row, int32_t col) {
  for (const auto& range : ranges) {
    const auto* merged = dynamic_cast<const TMergedCells*>(range.get());
    if (merged == nullptr) continue;
    for (size_t i = 0; i < merged->MergedCount(); ++i) {
      const TXlsCellRange& r = merged->MergedCell(i);
      if (r.Top <= row && row <= r.Bottom && r.Left <= col && col <= r.Right) return r;
    }
  }
  return std::nullopt;
}

std::optional<TXlsCellRange> Found(const TMergedCellIndex& index, int32_t row, int32_t col) {
  const TXlsCellRange* range = index.Find(row, col);
  return range != nullptr ? std::optional(*range) : std::nullopt;
}

TEST(MergedCellIndex, TheFirstRangeInReadingOrderWins) {
  TRangeList ranges;
  ranges.push_back(MergedCells({{5, 9, 5, 9},        // F6:J10
                                {0, 0, 3, 2},        // last column before the first: no cell
                                {3, 1, 0, 0}}));     // last row before the first: no cell
  ranges.push_back(std::make_unique<TCondFmt>());   // not merged cells
  ranges.push_back(MergedCells({{6, 6, 6, 6},        // inside the first range: never found
                                {0, 20, 8, 300},     // overlaps the first range, runs past column 255
                                {65535, 65535, 65535, 65535}}));
  TMergedCellIndex index;
  index.Build(ranges);
  EXPECT_EQ(index.Count(), 6u);
  EXPECT_EQ(index.Item(3), (TXlsCellRange{6, 6, 6, 6}));

  const struct {
    int32_t Row, Col;
    const TXlsCellRange* Found;
  } cases[] = {
      {6, 6, &index.Item(0)},        {9, 9, &index.Item(0)},        {5, 8, &index.Item(0)},
      {4, 8, &index.Item(4)},        {10, 9, &index.Item(4)},       {20, 300, &index.Item(4)},
      {21, 300, nullptr},            {0, 2, nullptr},               {0, 3, nullptr},
      {2, 0, nullptr},               {65535, 65535, &index.Item(5)}, {65536, 65535, nullptr},
      {65535, 65536, nullptr},       {-1, 8, nullptr},              {6, -1, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(index.Find(c.Row, c.Col), c.Found) << c.Row << ',' << c.Col;
    EXPECT_EQ(Found(index, c.Row, c.Col), Walk(ranges, c.Row, c.Col)) << c.Row << ',' << c.Col;
  }

  index.Clear();
  EXPECT_EQ(index.Count(), 0u);
  EXPECT_EQ(index.Find(6, 6), nullptr);
}

TEST(MergedCellIndex, AgreesWithAWalkThroughOverlappingRanges) {
  std::mt19937 random(4711);
  const auto coordinate = [&](uint16_t limit) {
    return static_cast<uint16_t>(std::uniform_int_distribution<int>(0, limit)(random));
  };
  for (int trial = 0; trial < 20; ++trial) {
    TRangeList ranges;
    for (int block = 0; block < 4; ++block) {
      std::vector<TStoredRange> stored;
      for (int i = 0; i < 40; ++i) {
        const uint16_t top = coordinate(30), left = coordinate(12);
        // Mostly small ranges, some reversed, all overlapping freely.
        stored.push_back({top, static_cast<uint16_t>(top + coordinate(6)), left,
                          static_cast<uint16_t>(left + coordinate(4))});
        if (i % 9 == 0) std::swap(stored.back()[0], stored.back()[1]);
      }
      ranges.push_back(MergedCells(stored));
    }
    TMergedCellIndex index;
    index.Build(ranges);
    for (int32_t row = -1; row < 40; ++row) {
      for (int32_t col = -1; col < 20; ++col) {
        ASSERT_EQ(Found(index, row, col), Walk(ranges, row, col))
            << "trial " << trial << " cell " << row << ',' << col;
      }
    }
  }
}

TEST(WorkSheet, MergedBoundsAndListFromTheIndexOfTheLoadedSheet) {
  // One MERGEDCELLS record per range, as some writers make them: the list
  // by position and the bounds of every cell read from the index.
  const auto workbook = LoadOneSheet([](testing::TBiffStream& s) {
    for (uint16_t row = 0; row < 300; ++row) s.MergedCells({{row, row, 0, 1}});
    s.MergedCells({{0, 299, 1, 2}});  // overlaps column 1 of every range above
  });
  const TWorkSheet& sheet = workbook->GetWorkSheets(0);
  EXPECT_EQ(sheet.CellMergedListCount(), 301);
  EXPECT_EQ(sheet.CellMergedList(299), (TXlsCellRange{0, 299, 1, 299}));
  EXPECT_EQ(sheet.CellMergedList(300), (TXlsCellRange{1, 0, 2, 299}));
  EXPECT_EQ(sheet.CellMergedList(301), TXlsCellRange{});
  EXPECT_EQ(sheet.CellMergedBounds(150, 1), (TXlsCellRange{0, 150, 1, 150}));
  EXPECT_EQ(sheet.CellMergedBounds(150, 2), (TXlsCellRange{1, 0, 2, 299}));
  EXPECT_EQ(sheet.CellMergedBounds(300, 1), (TXlsCellRange{1, 300, 1, 300}));
}

}  // namespace
}  // namespace tabulon
