// The association table of the window: which contact field takes which grid
// column. Eleven entries, one per field name, in the order the pairs were
// added; the export applies them in that order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tabulon {

struct TFieldPair {
  std::u16string Field;   // a contact field name; empty: the entry is free
  std::u16string Column;  // the grid column as decimal text; empty when free

  bool Free() const { return Field.empty(); }
  bool operator==(const TFieldPair&) const = default;
};

class TFieldPairs {
 public:
  // As many entries as there are field names.
  static constexpr int32_t kEntryCount = 11;

  const TFieldPair& operator[](int32_t index) const { return FEntries.at(index); }
  // The index of the entry the last Add filled (0 after a reset).
  int32_t PairPos() const { return FPairPos; }

  // Frees every entry and sets PairPos to 0.
  void Clear();

  // Fills the entry after the one PairPos names, or that one itself while
  // it is free (so the first Add after a reset fills entry 0). Used
  // entries always sit at the front, so the eleventh pair fills entry 10
  // and there is never a twelfth: false, nothing written, when every entry
  // is in use.
  bool Add(std::u16string field, std::u16string column);

  // Frees the entry holding exactly this pair and moves the entries after
  // it one place up, so that the remaining pairs keep the order they were
  // added in; PairPos follows the last used entry. False when no entry
  // holds the pair.
  bool Remove(std::u16string_view field, std::u16string_view column);

  // Whether any used entry names this field.
  bool HasField(std::u16string_view field) const;

 private:
  std::array<TFieldPair, kEntryCount> FEntries;
  int32_t FPairPos = 0;
};

}  // namespace tabulon
