// The association table of the window: which contact field takes which grid
// column, in the order the pairs were added; the export applies them in
// that order. Offering the eleven field names alone, the table has an
// entry for each; offering the whole field catalogue (the window and
// `convert` do), where a list (phones, e-mails...) may take several
// columns, the converter makes it as large as the columns it may pair.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/CellDate.h"
#include "app/FieldCatalogue.h"

namespace tabulon {

struct TFieldPair {
  std::u16string Field;   // a contact field name; empty: the entry is free
  std::u16string Column;  // the grid column as decimal text; empty when free
  // The catalogue's entry of Field, looked up once when the pair is added
  // rather than for every row; nullptr when free or not a field of it.
  const TCatalogueField* Catalogued = nullptr;
  // The grid column (decimal text) whose cell says in words what type of
  // phone, e-mail or address this is ("Mobile", "* Work"); empty: none.
  std::u16string TypeColumn = {};

  bool Free() const { return Field.empty(); }
  bool operator==(const TFieldPair& other) const {
    return Field == other.Field && Column == other.Column && TypeColumn == other.TypeColumn;
  }
};

// Whether a pair of this field may name a type column: phones, e-mails
// and the parts of an address.
bool TakesTypeColumn(const TCatalogueField& field);

class TFieldPairs {
 public:
  // As many entries as there are field names of the window.
  static constexpr int32_t kEntryCount = 11;

  explicit TFieldPairs(int32_t entries = kEntryCount) : FEntries(entries) {}

  // The number of entries, used and free.
  int32_t Count() const { return static_cast<int32_t>(FEntries.size()); }
  // Every entry freed, `entries` of them.
  void Resize(int32_t entries);
  const TFieldPair& operator[](int32_t index) const { return FEntries.at(index); }

  // How the paired cells are read: the order of a date in numbers only.
  TDateOrder DateOrder() const { return FDateOrder; }
  void SetDateOrder(TDateOrder order) { FDateOrder = order; }
  // The folder below which a Photo cell may name an image file (the
  // workbook's, absolute); empty, the default: cells naming files are not
  // read, only the pictures anchored in the cells are.
  const std::string& PhotoFolder() const { return FPhotoFolder; }
  void SetPhotoFolder(std::string folder) { FPhotoFolder = std::move(folder); }
  // The grid row whose texts are the column headers (1 unless the user
  // names another: title rows above the headers are common); the data rows
  // follow it, and the rows above it are no contacts. Kept, like the date
  // order, when the entries are freed.
  int32_t HeaderRow() const { return FHeaderRow; }
  int32_t FirstDataRow() const { return FHeaderRow + 1; }
  void SetHeaderRow(int32_t row) { FHeaderRow = row < 1 ? 1 : row; }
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

  // Names the type column of the first used entry paired with `column`
  // (both grid column numbers as decimal text). For an address part, the
  // type is that of the whole address the part belongs to. False, nothing
  // changed, when no entry holds that column or its field takes no type.
  bool SetTypeColumn(std::u16string_view column, std::u16string typeColumn);

 private:
  std::vector<TFieldPair> FEntries;
  int32_t FPairPos = 0;
  TDateOrder FDateOrder = TDateOrder::None;
  std::string FPhotoFolder;
  int32_t FHeaderRow = 1;
};

}  // namespace tabulon
