// A picture's anchor as the access interface gives it: rows and columns
// 1-based, like every row and column there, in the sheet source's
// TPictureAnchor. The drawing stores an anchor as a TClientAnchor of
// 16-bit fields counted from 0; counted from 1, the last row of a sheet
// (65,536) no longer fits 16 bits, so that anchor is 32 bits wide.
#pragma once

#include <cstdint>

#include "SheetSource/SheetPicture.h"
#include "XlsAdapter/common/DrawingTypes.h"

namespace tabulon {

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
