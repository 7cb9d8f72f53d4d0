/*
 * Lookups over a sheet's stored data: texts as length-prefixed slices of one block, and column
 * ranges and formulas found by binary search in their sorted arrays.
 */
#include "XlsxSheet/SheetData.h"

#include <algorithm>
#include <cstring>

namespace tabulon::xlsx {

std::string_view TSheetData::TextAt(uint64_t offset) const {
  if (offset + 4 > Texts.size()) return {};
  uint32_t length = 0;
  // memcpy is used because the length may sit unaligned in the block; it is read in the machine's
  // byte order.
  std::memcpy(&length, Texts.data() + offset, 4);
  // A length that runs past the block gives an empty text instead of reading beyond it.
  if (length > Texts.size() - offset - 4) return {};
  return std::string_view(Texts.data() + offset + 4, length);
}

const TColumnRange* TSheetData::ColumnRangeOf(int32_t col) const {
  const auto after = std::upper_bound(Columns.begin(), Columns.end(), col,
                                      [](int32_t c, const TColumnRange& r) { return c < r.First; });
  // Ranges are ascending and apart, so only the one before `after` can hold col: with [1-3] and
  // [5-9], col 4 finds [1-3] and gets null.
  if (after == Columns.begin()) return nullptr;
  const TColumnRange& range = *(after - 1);
  return col <= range.Last ? &range : nullptr;
}

std::string_view TSheetData::FormulaOf(uint64_t index) const {
  const auto* found = std::lower_bound(Formulas.begin(), Formulas.end(), index,
                                       [](const TFormulaRef& f, uint64_t i) { return f.Cell < i; });
  // Formulas are ascending by cell, so lower_bound finds the entry if there is one.
  if (found == Formulas.end() || found->Cell != index) return {};
  return TextAt(found->Offset);
}

}  // namespace tabulon::xlsx
