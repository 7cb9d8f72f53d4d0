// The compact store of cell texts: after any mix of writes (in and out of
// order, longer, shorter, empty) and truncations, every cell reads what a
// plain map of texts holds, also across the compactions of both blocks.
#include "gridio/CellTextStore.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>

namespace tabulon {
namespace {

using TPlainTexts = std::map<std::pair<int32_t, int32_t>, std::u16string>;  // (row, col) -> text

void ExpectSame(const TCellTextStore& store, const TPlainTexts& plain, int32_t cols, int32_t rows) {
  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t col = 0; col < cols; ++col) {
      const auto it = plain.find({row, col});
      const std::u16string expected = it == plain.end() ? u"" : it->second;
      ASSERT_EQ(std::u16string(store.Get(col, row)), expected) << col << "," << row;
    }
  }
}

TEST(CellTextStore, ReadsWhatAPlainMapHolds) {
  constexpr int32_t kCols = 40, kRows = 300;
  std::mt19937 random(7);
  const auto pick = [&](int32_t below) { return static_cast<int32_t>(random() % static_cast<uint32_t>(below)); };
  TCellTextStore store;
  TPlainTexts plain;
  int32_t cols = kCols, rows = kRows;
  for (int step = 1; step <= 60000; ++step) {
    if (pick(5000) == 0) {
      cols = 1 + pick(kCols);
      rows = 1 + pick(kRows);
      store.Truncate(cols, rows);
      std::erase_if(plain, [&](const auto& e) { return e.first.first >= rows || e.first.second >= cols; });
      continue;
    }
    const int32_t col = pick(cols), row = pick(rows);
    // A quarter empty; the rest up to 40 units, so that rewrites are
    // sometimes longer (appended anew) and sometimes shorter (in place).
    const size_t length = pick(4) == 0 ? 0 : static_cast<size_t>(1 + pick(40));
    const std::u16string text(length, static_cast<char16_t>(u'a' + step % 26));
    const bool changed = store.Set(col, row, text);
    std::u16string& held = plain[{row, col}];
    EXPECT_EQ(changed, held != text);
    held = text;
    if (text.empty()) plain.erase({row, col});
    if (step % 10000 == 0) ExpectSame(store, plain, cols, rows);
  }
  ExpectSame(store, plain, cols, rows);
  // Compaction keeps the block within twice the live texts (plus the
  // amount below which it never compacts).
  size_t live = 0;
  for (const auto& entry : plain) live += entry.second.size();
  EXPECT_LE(store.BlockLength(), 2 * live + (size_t{1} << 16));
}

TEST(CellTextStore, ColumnByColumnWritesReadBack) {
  // Every write but the first of each column lands in a row that others
  // follow, which moves that row to the end of the slot block.
  TCellTextStore store;
  TPlainTexts plain;
  for (int32_t col = 0; col < 20; ++col) {
    for (int32_t row = 0; row < 500; ++row) {
      const std::u16string text = u"c" + std::u16string(static_cast<size_t>(col % 7), u'x') + u"r";
      store.Set(col, row, text);
      plain[{row, col}] = text;
    }
  }
  ExpectSame(store, plain, 20, 500);
}

TEST(CellTextStore, LongTextsInTheWidestRowsReadBack) {
  // A slot holds the column in 15 bits and a length below 131,071; longer
  // texts keep their length in the block. Rewrites cross that boundary
  // both ways, in place and appended anew, in the columns where a narrower
  // column field would spill into the length.
  const int32_t columns[] = {0, 1, 511, 512, 8191, 16383, 16384};
  const size_t lengths[] = {0, 1, 131069, 131070, 131071, 131072, 200000};
  std::mt19937 random(11);
  const auto pick = [&](size_t below) { return static_cast<size_t>(random() % below); };
  TCellTextStore store;
  TPlainTexts plain;
  for (int step = 1; step <= 300; ++step) {
    const int32_t col = columns[pick(std::size(columns))];
    const auto row = static_cast<int32_t>(pick(3));
    std::u16string text(lengths[pick(std::size(lengths))], static_cast<char16_t>(u'a' + step % 26));
    if (!text.empty()) text.back() = static_cast<char16_t>(u'0' + step % 10);  // a cut text shows
    const bool changed = store.Set(col, row, text);
    std::u16string& held = plain[{row, col}];
    EXPECT_EQ(changed, held != text);
    held = text;
    if (text.empty()) plain.erase({row, col});
    if (step % 50 == 0) {
      for (const auto& [cell, expected] : plain) ASSERT_EQ(store.Get(cell.second, cell.first), expected) << step;
    }
  }
  ExpectSame(store, plain, 16385, 3);
  size_t live = 0;
  for (const auto& entry : plain) live += entry.second.size() + 2;
  EXPECT_LE(store.BlockLength(), 2 * live + (size_t{1} << 16));
  store.Truncate(16384, 3);
  std::erase_if(plain, [](const auto& e) { return e.first.second >= 16384; });
  ExpectSame(store, plain, 16385, 3);
}

TEST(CellTextStore, RefusesATextLongerThanACellHolds) {
  TCellTextStore store;
  store.Set(1, 1, u"kept");
  const std::u16string tooLong(TCellTextStore::kMaxTextLength + 1, u'x');
  EXPECT_THROW(store.Set(1, 1, tooLong), std::length_error);
  EXPECT_EQ(store.Get(1, 1), u"kept");
  const std::u16string longest(TCellTextStore::kMaxTextLength, u'y');
  EXPECT_TRUE(store.Set(2, 1, longest));
  EXPECT_EQ(store.Get(2, 1).size(), TCellTextStore::kMaxTextLength);
}

}  // namespace
}  // namespace tabulon
