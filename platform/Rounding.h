// Rounding a quotient of whole numbers to the nearest integer, halves to the
// even one, as spreadsheets do when they turn twips, character widths and
// zoom ratios into pixels and percents.
//
// The quotient is taken as numerator and denominator rather than as a
// double: the sizes are sums of whole units, so a true half (2.5 pixels) is
// seen as a half and not as 2.4999... or 2.5000...1.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace tabulon {

// numerator / denominator to the nearest integer, halves to the even one
// (5/2 gives 2, 7/2 gives 4, -5/2 gives -2). Exact over the whole int64_t
// range; a denominator of 0 or below is a caller's fault.
constexpr int64_t RoundHalfEven(int64_t numerator, int64_t denominator) {
  if (denominator <= 0) throw std::invalid_argument("RoundHalfEven: denominator must be above 0");
  int64_t quotient = numerator / denominator;
  int64_t remainder = numerator % denominator;
  if (remainder < 0) {  // to the floor: 0 <= remainder < denominator
    remainder += denominator;
    --quotient;
  }
  // remainder against denominator / 2, without doubling past INT64_MAX.
  const int64_t rest = denominator - remainder;
  if (remainder < rest) return quotient;
  if (remainder > rest) return quotient + 1;
  return quotient % 2 == 0 ? quotient : quotient + 1;
}

}  // namespace tabulon
