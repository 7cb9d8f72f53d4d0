#include "platform/IntegerClamp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace tabulon {
namespace {

constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();

TEST(ClampToInt32, KeepsWhatFitsAndHoldsTheRestToTheNearestBound) {
  struct Case {
    int64_t In;
    int32_t Out;
  };
  for (const Case c : {Case{0, 0}, Case{-1, -1}, Case{kMax32, INT32_MAX}, Case{kMin32, INT32_MIN},
                       // Just past the bounds: cut to 32 bits these would wrap to the other end.
                       Case{kMax32 + 1, INT32_MAX}, Case{kMin32 - 1, INT32_MIN},
                       // Where the low 32 bits alone look small and harmless.
                       Case{int64_t{1} << 32, INT32_MAX}, Case{(int64_t{1} << 32) + 5, INT32_MAX},
                       Case{-(int64_t{1} << 32), INT32_MIN},
                       Case{std::numeric_limits<int64_t>::max(), INT32_MAX},
                       Case{std::numeric_limits<int64_t>::min(), INT32_MIN}})
    EXPECT_EQ(ClampToInt32(c.In), c.Out) << c.In;
}

}  // namespace
}  // namespace tabulon
