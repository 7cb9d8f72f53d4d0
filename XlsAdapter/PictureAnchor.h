// A picture's anchor as the access interface gives it: rows and columns
// 1-based, like every row and column there. The drawing stores an anchor
// as a TClientAnchor of 16-bit fields counted from 0; counted from 1, the
// last row of a sheet (65,536) no longer fits 16 bits, so this anchor is
// 32 bits wide.
#pragma once

#include <cstdint>

#include "XlsAdapter/biff/DrawingTypes.h"

namespace tabulon {

// The first and last column and row a picture covers (1-based) and the
// offsets of its corners inside them (Dx in 1/1024 of the column's width,
// Dy in 1/256 of the row's height), with the anchor record's flags.
struct TPictureAnchor {
  int32_t Col1 = 0;
  int32_t Dx1 = 0;
  int32_t Row1 = 0;
  int32_t Dy1 = 0;
  int32_t Col2 = 0;
  int32_t Dx2 = 0;
  int32_t Row2 = 0;
  int32_t Dy2 = 0;
  int32_t Flag = 0;

  bool operator==(const TPictureAnchor&) const = default;
};

// The 1-based anchor of a drawing's 0-based one (offsets and flags as
// they are).
inline TPictureAnchor OneBasedAnchor(const TClientAnchor& zeroBased) {
  return {int32_t{zeroBased.Col1} + 1, zeroBased.Dx1,
          int32_t{zeroBased.Row1} + 1, zeroBased.Dy1,
          int32_t{zeroBased.Col2} + 1, zeroBased.Dx2,
          int32_t{zeroBased.Row2} + 1, zeroBased.Dy2,
          zeroBased.Flag};
}

}  // namespace tabulon
