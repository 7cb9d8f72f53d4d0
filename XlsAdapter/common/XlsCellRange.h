// A block of cells: 0-based in the workbook model, 1-based on the access
// interface.
#pragma once

#include <cstdint>

namespace tabulon {

struct TXlsCellRange {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  bool operator==(const TXlsCellRange&) const = default;
};

}  // namespace tabulon
