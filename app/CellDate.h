// A date read from a cell of the grid: from the value the sheet holds when
// it is a date, else from the cell's text in ISO form (1975-03-05,
// --03-05) or with the month's name in English, French, German, Spanish,
// Italian, Portuguese or Dutch ("5 March 1975", "5 mars", "März 5, 1975").
// A date in numbers only ("03/05/1975") is read in the order the user
// names and never guessed; what is no date is said so.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gridio/CellGrid.h"
#include "vcard/Types.h"

namespace tabulon {

// The order of day, month and year in a date written in numbers only.
enum class TDateOrder : uint8_t { None, DMY, MDY, YMD };

// "DMY", "MDY" or "YMD" (any case); nothing for another text.
std::optional<TDateOrder> DateOrderOfName(std::string_view name);

struct TCellDate {
  std::optional<TvDate> Date;  // none: blank, or not read (see Problem)
  std::u16string Problem;      // why a cell that is not blank gave no date
};

// The date of a text.
TCellDate ReadDateText(std::u16string_view text, TDateOrder order);

// The date of a cell: its value when the sheet holds a date there (days
// since 30 December 1899, whatever date system the workbook counts in:
// the import converts them), else its text.
TCellDate ReadCellDate(const TCellGrid& grid, int32_t col, int32_t row, TDateOrder order);

}  // namespace tabulon
