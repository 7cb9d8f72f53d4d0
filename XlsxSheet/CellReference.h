// A1-style references as the sheet parts write them ("B7", "AA10",
// "A1:C3"), with the "$" of absolute references allowed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "SheetSource/SheetCell.h"

namespace tabulon::xlsx {

struct TCellReference {
  int64_t Row = 0;     // from 1; 0 when the reference names only a column
  int64_t Column = 0;  // from 1; 0 when it names only a row
};

// "B7" gives row 7, column 2. Letters and digits past any sheet's limits
// still parse (to large numbers, capped below 2^40) so that the caller can
// say the reference lies past the limits; none when it is not a
// reference.
std::optional<TCellReference> ParseCellReference(std::string_view text);
// Only the column letters of a reference ("B7" gives 2; "B" gives 2).
std::optional<int64_t> ParseColumnOfReference(std::string_view text);

// "A1:C3" gives Left 1, Top 1, Right 3, Bottom 3; "B2" alone the one cell.
// None when a corner is no reference, or lies outside kMaxSheetRows by
// kMaxSheetColumns.
std::optional<TSheetCellRange> ParseRangeReference(std::string_view text);

}  // namespace tabulon::xlsx
