// The item texts of the converter's lists and how they are kept in order.
//
// Lists are sorted by UTF-16 code units, never by the user's locale: the
// column items "1 - Name", "10 - Town", "2 - Phone" keep that order on
// every machine, the order `xls2vcf columns` prints.
#pragma once

#include <cstdint>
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

// The index of the first item equal to `text`; -1 when there is none.
int FindItem(const TComboControl& combo, std::u16string_view text);

// The selected item's text; empty when nothing is selected.
std::u16string SelectedItem(const TComboControl& combo);

}  // namespace tabulon
