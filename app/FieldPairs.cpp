/*
 * Keeps the pair entries packed at the front of a fixed-size vector, with FPairPos on the last
 * used one, so Add, Remove and Resize must each leave that order intact.
 */
#include "app/FieldPairs.h"

#include <algorithm>

namespace tabulon {

bool TakesTypeColumn(const TCatalogueField& field) {
  return field.Property == TFieldProperty::Phone || field.Property == TFieldProperty::Email ||
         field.Fill == TFieldFill::AddressPart;
}

void TFieldPairs::Clear() {
  std::fill(FEntries.begin(), FEntries.end(), TFieldPair{});
  FPairPos = 0;
}

void TFieldPairs::Resize(int32_t entries) {
  // At least one entry is kept, so Add's read of FEntries[pos] stays in range for a size of 0 or
  // less.
  FEntries.assign(static_cast<size_t>(std::max<int32_t>(entries, 1)), TFieldPair{});
  FPairPos = 0;
}

bool TFieldPairs::Add(std::u16string field, std::u16string column) {
  int32_t pos = FPairPos;
  // Moving past only a used entry keeps the pairs packed: with all 11 entries used, pos reaches 11
  // and Add fails.
  if (!FEntries[pos].Free()) ++pos;
  if (pos >= Count()) return false;
  FPairPos = pos;
  const TCatalogueField* catalogued = FindFieldByLabel(field);
  FEntries[pos] = TFieldPair{std::move(field), std::move(column), catalogued};
  return true;
}

bool TFieldPairs::Remove(std::u16string_view field, std::u16string_view column) {
  const auto it = std::find_if(FEntries.begin(), FEntries.end(), [&](const TFieldPair& e) {
    return !e.Free() && e.Field == field && e.Column == column;
  });
  if (it == FEntries.end()) return false;
  // Shifting the tail up keeps the added order; the vacated last entry is then freed.
  std::move(it + 1, FEntries.end(), it);
  FEntries.back() = TFieldPair{};
  const auto used = std::count_if(FEntries.begin(), FEntries.end(),
                                  [](const TFieldPair& e) { return !e.Free(); });
  FPairPos = used > 0 ? static_cast<int32_t>(used) - 1 : 0;
  return true;
}

bool TFieldPairs::SetTypeColumn(std::u16string_view column, std::u16string typeColumn) {
  for (TFieldPair& entry : FEntries) {
    if (entry.Free() || entry.Column != column) continue;
    // The first entry holding the column decides; a field that takes no type ends the search with
    // false.
    if (entry.Catalogued == nullptr || !TakesTypeColumn(*entry.Catalogued)) return false;
    entry.TypeColumn = std::move(typeColumn);
    return true;
  }
  return false;
}

bool TFieldPairs::HasField(std::u16string_view field) const {
  return std::any_of(FEntries.begin(), FEntries.end(),
                     [&](const TFieldPair& e) { return !e.Free() && e.Field == field; });
}

}  // namespace tabulon
