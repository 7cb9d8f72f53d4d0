// What rendering a cell value with a number format gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tabulon {

// The most characters a cell holds. Rendering stops adding to a text once it
// holds this many, so that a format cannot blow a cell up ("@@@@..." of a
// long text, thousands of "c" date elements).
constexpr size_t kMaxCellTextLength = 32767;

struct TXlsRendering {
  std::u16string Text;
  std::optional<int32_t> Color;  // 0x00BBGGRR, when the format names one
  bool HasDate = false;          // the rendering printed date fields
  bool HasTime = false;          // ... or time fields
};

}  // namespace tabulon
