#include "platform/Rounding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace tabulon {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

struct Case {
  int64_t Numerator;
  int64_t Denominator;
  int64_t Rounded;
};

TEST(RoundHalfEven, RoundsToNearestAndHalvesToEven) {
  for (const Case c : {
           Case{0, 7, 0}, Case{14, 7, 2},              // exact
           Case{5, 2, 2}, Case{7, 2, 4}, Case{1, 2, 0},  // halves: to the even neighbour
           Case{3, 2, 2}, Case{2249, 1500, 1},           // 1.4993... is below the half
           Case{2250, 1500, 2}, Case{3750, 1500, 2},     // 1.5 and 2.5 both give 2
           Case{2251, 1500, 2}, Case{3751, 1500, 3},     // just past a half
           Case{1, 3, 0}, Case{2, 3, 1},
           // Below zero the neighbours are the floor and the floor + 1, not
           // the quotient truncated toward zero.
           Case{-1, 2, 0}, Case{-3, 2, -2}, Case{-5, 2, -2}, Case{-7, 2, -4},
           Case{-1, 3, 0}, Case{-2, 3, -1}, Case{-14, 7, -2},
       })
    EXPECT_EQ(RoundHalfEven(c.Numerator, c.Denominator), c.Rounded)
        << c.Numerator << '/' << c.Denominator;
}

TEST(RoundHalfEven, NeitherOverflowsAtTheEndsOfTheRange) {
  for (const Case c : {
           Case{kMax, 1, kMax}, Case{kMin, 1, kMin},
           Case{kMax, kMax, 1}, Case{kMin, kMax, -1},        // kMin is -kMax - 1: just past -1
           Case{kMax / 2, kMax, 0},                          // a hair below the half
           Case{kMax / 2 + 1, kMax, 1},                      // a hair above it
           Case{kMax - 1, kMax - 1, 1}, Case{(kMax - 1) / 2, kMax - 1, 0},  // an exact half of an even one
           Case{kMax, 2, kMax / 2 + 1},                      // (2^63 - 1) / 2 ends in .5, odd floor
           Case{kMin, 2, kMin / 2},
           Case{kMin + 1, 2, kMin / 2},                      // -2^62 + 0.5: down to the even -2^62
       })
    EXPECT_EQ(RoundHalfEven(c.Numerator, c.Denominator), c.Rounded)
        << c.Numerator << '/' << c.Denominator;
}

TEST(RoundHalfEven, RefusesADenominatorNotAboveZero) {
  EXPECT_THROW(RoundHalfEven(1, 0), std::invalid_argument);
  EXPECT_THROW(RoundHalfEven(kMin, -1), std::invalid_argument);
}

}  // namespace
}  // namespace tabulon
