// The compact store of the values behind cell texts: after any mix of
// writes (in and out of order, overwrites, erasures) and truncations,
// every cell reads what a plain map of values holds, also across
// compactions; texts and empty cells take no slot.
#include "gridio/CellValueStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <utility>

namespace tabulon {
namespace {

using TValue = TCellValueStore::TValue;
using TPlainValues = std::map<std::pair<int32_t, int32_t>, TValue>;  // (row, col) -> value

// Plain keys are (row, col) while the store takes (col, row). The scan runs three rows and columns
// past the bounds, so cells never written must read empty. The slot count must equal the map size,
// so texts and empty cells hold no slot.
void ExpectSame(const TCellValueStore& store, const TPlainValues& plain, int32_t cols, int32_t rows) {
  for (int32_t row = 0; row < rows + 3; ++row) {
    for (int32_t col = 0; col < cols + 3; ++col) {
      const auto it = plain.find({row, col});
      const std::optional<TValue> expected =
          it == plain.end() ? std::nullopt : std::optional<TValue>(it->second);
      ASSERT_EQ(store.Get(col, row), expected) << col << "," << row;
    }
  }
  EXPECT_EQ(store.SlotCount(), plain.size());
}

// Roughly one step in 4000 truncates to a random size of at least 1 x 1. Truncate(cols, rows)
// keeps only cells with col < cols and row < rows, and erase_if mirrors that in the map.
TEST(CellValueStore, ReadsWhatAPlainMapHolds) {
  constexpr int32_t kCols = 30, kRows = 200;
  constexpr TSheetValueKind kKinds[] = {TSheetValueKind::Empty, TSheetValueKind::Text,    TSheetValueKind::Number,
                                  TSheetValueKind::Date,  TSheetValueKind::Boolean, TSheetValueKind::Error};
  std::mt19937 random(11);
  const auto pick = [&](int32_t below) { return static_cast<int32_t>(random() % static_cast<uint32_t>(below)); };
  TCellValueStore store;
  TPlainValues plain;
  for (int step = 1; step <= 40000; ++step) {
    if (pick(4000) == 0) {
      const int32_t cols = 1 + pick(kCols);
      const int32_t rows = 1 + pick(kRows);
      store.Truncate(cols, rows);
      std::erase_if(plain, [&](const auto& entry) {
        return entry.first.first >= rows || entry.first.second >= cols;
      });
      continue;
    }
    // Writes still range over the full kCols x kRows after a truncation, so cells beyond the last
    // cut are filled again and checked.
    const int32_t col = pick(kCols), row = pick(kRows);
    const TSheetValueKind kind = kKinds[pick(6)];
    // Whole numbers lie in their slots, others in the table of numbers.
    const double wholeOrNot[] = {pick(100000) / 7.0, static_cast<double>(pick(200000) - 100000), 3e9 + pick(9)};
    const double number = wholeOrNot[pick(3)];
    // An Empty or Text kind drops any value the cell held, so the map erases the cell in that
    // case.
    store.Set(col, row, kind, number);
    if (kind == TSheetValueKind::Empty || kind == TSheetValueKind::Text)
      plain.erase({row, col});
    else
      plain[{row, col}] = TValue{kind, number};
    if (step % 5000 == 0) ExpectSame(store, plain, kCols, kRows);
  }
  ExpectSame(store, plain, kCols, kRows);
  store.Clear();
  EXPECT_TRUE(store.Empty());
  EXPECT_EQ(store.Get(0, 0), std::nullopt);
}

// Each row holds one text, one number and one empty cell, and only the number takes a slot: 1000
// rows give 1000 slots.
TEST(CellValueStore, TakesOneSlotPerValueAndNoneForTexts) {
  TCellValueStore store;
  for (int32_t row = 0; row < 1000; ++row) {
    store.Set(0, row, TSheetValueKind::Text, 0);
    store.Set(1, row, TSheetValueKind::Number, row);
    store.Set(2, row, TSheetValueKind::Empty, 0);
  }
  EXPECT_EQ(store.SlotCount(), 1000u);
  // Allows 24 bytes per slot plus 4096 bytes of slack.
  EXPECT_LE(store.ByteSize(), 1000u * (16 + 8) + 4096);
  EXPECT_EQ(store.Get(1, 999), (TValue{TSheetValueKind::Number, 999}));
  EXPECT_EQ(store.Get(0, 999), std::nullopt);
}

TEST(CellValueStore, KeepsEveryNumberExactly) {
  // The list covers both signed zeros, the int32_t limits and one past each, a fraction, extreme
  // magnitudes and infinity.
  const double numbers[] = {0.0, -0.0, 1.0, -1.0, 2147483647.0, -2147483648.0, 2147483648.0, -2147483649.0,
                            0.5, 1e300, -1e-300, std::numeric_limits<double>::infinity()};
  TCellValueStore store;
  for (int32_t col = 0; col < static_cast<int32_t>(std::size(numbers)); ++col)
    store.Set(col, 7, TSheetValueKind::Number, numbers[col]);
  for (int32_t col = 0; col < static_cast<int32_t>(std::size(numbers)); ++col) {
    const std::optional<TValue> value = store.Get(col, 7);
    ASSERT_TRUE(value) << col;
    EXPECT_EQ(value->Number, numbers[col]) << col;
    // Equality cannot tell -0.0 from 0.0, so the sign bit is compared on its own.
    EXPECT_EQ(std::signbit(value->Number), std::signbit(numbers[col])) << col;
  }
  store.Set(0, 8, TSheetValueKind::Number, std::nan(""));
  // NaN never equals itself, so it is checked with isnan.
  EXPECT_TRUE(std::isnan(store.Get(0, 8)->Number));
}

TEST(CellValueStore, NumbersOverwrittenAgainAndAgainTakeNoMoreRoom) {
  // A number that leaves the table (a whole number written over it) leaves
  // its place unused: the table is compacted as the slots are.
  TCellValueStore store;
  // Even steps write i + 0.5 and odd steps write whole i, so column 3 swaps between the two kinds
  // of number. Column 4 always writes a fraction. The last step, i = 99999, is odd, which leaves
  // 99999 and 99999.25.
  for (int i = 0; i < 100000; ++i) {
    store.Set(3, 2, TSheetValueKind::Number, i % 2 == 0 ? i + 0.5 : i);
    store.Set(4, 2, TSheetValueKind::Date, i + 0.25);
  }
  EXPECT_EQ(store.Get(3, 2), (TValue{TSheetValueKind::Number, 99999}));
  EXPECT_EQ(store.Get(4, 2), (TValue{TSheetValueKind::Date, 99999.25}));
  // After 200000 writes the store must still fit in 64 KiB.
  EXPECT_LE(store.ByteSize(), 64u * 1024);
}

// Uses the last allowed column together with row 1048575.
TEST(CellValueStore, ColumnsUpToTheLimitKeepTheirValues) {
  TCellValueStore store;
  store.Set(TCellValueStore::kColumnLimit - 1, 1048575, TSheetValueKind::Date, 45000);
  store.Set(0, 1048575, TSheetValueKind::Boolean, 1);
  EXPECT_EQ(store.Get(TCellValueStore::kColumnLimit - 1, 1048575), (TValue{TSheetValueKind::Date, 45000}));
  EXPECT_EQ(store.Get(0, 1048575), (TValue{TSheetValueKind::Boolean, 1}));
  // Cutting to kColumnLimit - 1 columns drops only the last column, so just the Boolean in column
  // 0 is left.
  store.Truncate(TCellValueStore::kColumnLimit - 1, 1048576);
  EXPECT_EQ(store.Get(TCellValueStore::kColumnLimit - 1, 1048575), std::nullopt);
  EXPECT_EQ(store.SlotCount(), 1u);
}

}  // namespace
}  // namespace tabulon
