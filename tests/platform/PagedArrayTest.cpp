// The array that grows in place: what it holds survives growing across
// many pages, shrinking and growing again gives zeros, copies are deep.
#include "platform/PagedArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace tabulon {
namespace {

struct TPair {
  uint32_t A;
  uint32_t B;
};

TEST(PagedArray, KeepsItsElementsWhileGrowingOverManyPages) {
  TPagedArray<char16_t> texts;
  std::vector<char16_t> expected;
  // Megabytes, one small append at a time, as the grid's texts grow.
  for (uint32_t i = 0; i < 300000; ++i) {
    const char16_t piece[3] = {static_cast<char16_t>(i), static_cast<char16_t>(i >> 16), u'x'};
    texts.append(piece, 3);
    expected.insert(expected.end(), piece, piece + 3);
  }
  ASSERT_EQ(texts.size(), expected.size());
  EXPECT_TRUE(std::equal(texts.begin(), texts.end(), expected.begin()));
}

TEST(PagedArray, InsertsAndPushesItsOwnElements) {
  TPagedArray<TPair> pairs;
  for (uint32_t i = 0; i < 2000; ++i) pairs.push_back({i, i * 2});
  pairs.push_back(pairs[0]);  // an element of the array, while it grows
  pairs.insert(1, pairs[1999]);
  ASSERT_EQ(pairs.size(), 2002u);
  EXPECT_EQ(pairs[1].A, 1999u);
  EXPECT_EQ(pairs[2].A, 1u);
  EXPECT_EQ(pairs.back().A, 0u);
  EXPECT_EQ(pairs.back().B, 0u);
}

TEST(PagedArray, GrowingAgainAfterShrinkingGivesZeros) {
  TPagedArray<uint32_t> values;
  for (uint32_t i = 1; i <= 5000; ++i) values.push_back(i);
  values.resize(10);
  values.resize(6000);
  EXPECT_EQ(values[9], 10u);
  for (size_t i = 10; i < values.size(); ++i) ASSERT_EQ(values[i], 0u) << i;
}

TEST(PagedArray, CopiesAreDeepAndMovesEmptyTheSource) {
  TPagedArray<uint32_t> values;
  for (uint32_t i = 0; i < 3000; ++i) values.push_back(i);
  TPagedArray<uint32_t> copy(values);
  copy[0] = 42;
  EXPECT_EQ(values[0], 0u);
  ASSERT_EQ(copy.size(), 3000u);
  EXPECT_EQ(copy[2999], 2999u);
  TPagedArray<uint32_t> moved(std::move(copy));
  EXPECT_EQ(moved[0], 42u);
  EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): moved-from state is specified
  values.release();
  EXPECT_TRUE(values.empty());
  values.push_back(7);
  EXPECT_EQ(values[0], 7u);
}

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer a read past the size is caught as in a heap block,
// across growing, shrinking, remapping and releasing; a released range
// keeps no marks for whatever is mapped there next.
TEST(PagedArray, BytesPastTheSizeAreUnaddressable) {
  const auto poisoned = [](const void* p) { return __asan_address_is_poisoned(p) != 0; };
  TPagedArray<char16_t> text;
  text.resize(5);
  EXPECT_FALSE(poisoned(text.data() + 4));
  EXPECT_TRUE(poisoned(text.data() + 5));
  text.resize(3);
  EXPECT_TRUE(poisoned(text.data() + 3));
  text.reserve(size_t{1} << 20);  // remapped, maybe elsewhere
  EXPECT_FALSE(poisoned(text.data() + 2));
  EXPECT_TRUE(poisoned(text.data() + 3));
  EXPECT_DEATH(
      {
        volatile char16_t c = text.data()[3];
        (void)c;
      },
      "use-after-poison");
  char16_t* const old = text.data();
  const size_t capacity = (size_t{1} << 20) * sizeof(char16_t);
  text.release();
  // Mapped again for something else, the range is addressable.
  void* again = mmap(old, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(again, MAP_FAILED);
  EXPECT_EQ(__asan_region_is_poisoned(again, capacity), nullptr);
  munmap(again, capacity);
}
#endif

}  // namespace
}  // namespace tabulon
