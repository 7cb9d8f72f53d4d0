// Narrowing a 64-bit sum to 32 bits. Sizes, offsets and indexes read from
// a file are added in 64 bits so that nothing wraps; the result is then
// held to what an int32_t can say rather than cut to its low 32 bits.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tabulon {

// `value`, or the int32_t bound nearest to it when it lies beyond them.
constexpr int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace tabulon
