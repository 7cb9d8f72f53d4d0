/*
 * Works out which grid columns a conversion reads, as a flag per column index. Each pair's column
 * and type column is looked up both as the window's column item and through GridColumnOf, and
 * every column found is marked. Nothing is returned when the request brings a saved pairing, the
 * grid has no columns, or any name finds no column. ConversionImportColumns wraps this for an
 * import, with the header row raised to at least 1.
 */
#include "app/ConversionColumns.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/ComboItems.h"
#include "app/PlainView.h"
#include "gridio/WindowImport.h"

namespace tabulon {
namespace {

// Marks the column `given` names; false when it names none.
bool MarkColumn(const TCellGrid& grid, const TPlainCombo& items, std::u16string_view given, int32_t headerRow,
                std::vector<bool>& needed) {
  bool found = false;
  const auto mark = [&](int32_t column) {
    // Column 0 and columns past the grid are skipped, so they never set `found`.
    if (column < 1 || column >= grid.ColCount()) return;
    needed[static_cast<size_t>(column)] = true;
    found = true;
  };
  const int item = FindColumnItem(items, given);
  // Both lookups mark, so a name they resolve differently keeps both columns.
  if (item >= 0) mark(ColumnNumber(ColumnOfItem(items.Item(item))));
  std::u16string why;
  mark(GridColumnOf(grid, given, why, headerRow));
  return found;
}

}  // namespace

std::optional<std::vector<bool>> ConversionColumns(const TCellGrid& grid, const TConversionRequest& request,
                                                   int32_t headerRow) {
  if (request.Saved != nullptr || grid.ColCount() <= 0) return std::nullopt;
  TPlainCombo items;
  for (const std::u16string& item : WindowColumnItems(grid, headerRow)) items.Insert(items.Count(), item);
  std::vector<bool> needed(static_cast<size_t>(grid.ColCount()), false);
  for (const TFieldColumn& pair : request.Pairs) {
    if (!MarkColumn(grid, items, pair.Column, headerRow, needed)) return std::nullopt;
    if (!pair.TypeColumn.empty() && !MarkColumn(grid, items, pair.TypeColumn, headerRow, needed))
      return std::nullopt;
  }
  for (const TTypeColumn& typed : request.TypeColumns) {
    if (!MarkColumn(grid, items, typed.Column, headerRow, needed) ||
        !MarkColumn(grid, items, typed.TypeColumn, headerRow, needed))
      return std::nullopt;
  }
  return needed;
}

TImportColumns ConversionImportColumns(const TConversionRequest& request) {
  const int32_t headerRow = std::max<int32_t>(request.HeaderRow, 1);
  // The lambda holds `request` by reference, so the request must outlive the import.
  return {headerRow, [&request, headerRow](const TCellGrid& grid) {
            return ConversionColumns(grid, request, headerRow);
          }};
}

}  // namespace tabulon
