// The item texts of the converter's lists and how they are kept in order.
//
// Column items are kept in sheet order, by their column number ("2 - Phone"
// before "10 - Town"), the order `xls2vcf columns` prints. Other lists are
// sorted by UTF-16 code units, never by the user's locale, so that they
// keep one order on every machine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/ConverterView.h"

namespace tabulon {

// The column number of a column item: its characters up to, not including,
// the first "-" after the first character, with blanks and control
// characters trimmed at both ends ("12" for "12 - Tel - Mobile").
std::u16string ColumnOfItem(std::u16string_view item);

// The grid column a pair's column text names; -1 when it names none.
int32_t ColumnNumber(std::u16string_view column);

// Inserts `text` at its sorted place (after equal items); returns the index.
int AddSorted(TComboControl& combo, std::u16string_view text);

// Inserts `text` after every item whose rank is not above its own, in a
// list kept in order of rank; returns the index.
int AddRanked(TComboControl& combo, std::u16string_view text,
              const std::function<int64_t(std::u16string_view)>& rank);

// Inserts a column item at its place in sheet order; returns the index.
int AddInColumnOrder(TComboControl& combo, std::u16string_view item);

// The index of the first item equal to `text`; -1 when there is none.
int FindItem(const TComboControl& combo, std::u16string_view text);

// The selected item's text; empty when nothing is selected.
std::u16string SelectedItem(const TComboControl& combo);

}  // namespace tabulon
