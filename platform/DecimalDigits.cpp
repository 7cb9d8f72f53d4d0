#include "platform/DecimalDigits.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdlib>

namespace tabulon {
namespace {

// 2^53: every whole number below it is a double.
constexpr double kExactIntegerLimit = 9007199254740992.0;

void TrimTrailingZeros(TDecimalDigits& d) {
  while (d.Count > 0 && d.Digits[d.Count - 1] == '0') --d.Count;
  if (d.Count == 0) d.Exponent = 0;
}

// The digits of a whole number from 1 to 2^53.
TDecimalDigits IntegerDigitsOf(uint64_t n) {
  char text[20];
  const auto result = std::to_chars(text, text + sizeof text, n);
  TDecimalDigits d;
  d.Count = static_cast<int>(result.ptr - text);
  d.Exponent = d.Count;
  std::copy(text, result.ptr, d.Digits.begin());
  TrimTrailingZeros(d);
  return d;
}

}  // namespace

TDecimalDigits DecimalDigitsOf(double value) {
  TDecimalDigits d;
  const double magnitude = std::fabs(value);
  if (magnitude == 0 || !std::isfinite(magnitude)) return d;
  // Whole numbers below 2^53 (phone numbers, dates, counts) are exact in a
  // double and have at most 16 digits: their own digits are the 18
  // significant ones, without the general conversion below.
  if (magnitude < kExactIntegerLimit && magnitude == std::floor(magnitude)) {
    return IntegerDigitsOf(static_cast<uint64_t>(magnitude));
  }
  // "d.ddddddddddddddddde[+-]xxx": to_chars rounds exactly to nearest.
  char text[40];
  const auto result = std::to_chars(text, text + sizeof text, magnitude,
                                    std::chars_format::scientific, TDecimalDigits::kMaxDigits - 1);
  *result.ptr = '\0';
  d.Digits[0] = text[0];
  for (int i = 1; i < TDecimalDigits::kMaxDigits; ++i) d.Digits[i] = text[i + 1];
  d.Count = TDecimalDigits::kMaxDigits;
  d.Exponent = std::atoi(text + TDecimalDigits::kMaxDigits + 2) + 1;
  TrimTrailingZeros(d);
  return d;
}

void RoundDigits(TDecimalDigits& d, int keep) {
  if (keep >= d.Count) return;
  if (keep < 0) {
    d = TDecimalDigits{};
    return;
  }
  const bool roundUp = d.Digits[keep] >= '5';
  d.Count = keep;
  if (roundUp) {
    int i = keep - 1;
    while (i >= 0 && d.Digits[i] == '9') d.Digits[i--] = '0';
    if (i >= 0) {
      ++d.Digits[i];
    } else {  // all nines (or nothing kept): the carry makes a new first digit
      d.Digits[0] = '1';
      d.Count = 1;
      ++d.Exponent;
      return;
    }
  }
  TrimTrailingZeros(d);
}

}  // namespace tabulon
