#include "app/ContactUid.h"

#include <cstring>

#include "app/ComboItems.h"
#include "app/ConverterTexts.h"
#include "app/RowContact.h"
#include "platform/UnicodeNormal.h"

namespace tabulon {
namespace {

// One text of the name: its length in bytes, ":" and its bytes.
void AppendPart(std::string& name, std::string_view bytes) {
  name += std::to_string(bytes.size());
  name += ':';
  name += bytes;
}

class TNameParts {
 public:
  TNameParts(const TCellGrid& grid, int32_t row, const TFieldPairs& pairs)
      : FGrid(grid), FRow(row), FPairs(pairs) {}

  // The trimmed cell of the first pair with this field; empty when none.
  std::u16string_view Cell(std::u16string_view field) const {
    for (int32_t j = 0; j < TFieldPairs::kEntryCount; ++j) {
      if (FPairs[j].Field == field) return TrimmedText(CellText(j));
    }
    return {};
  }
  // The first phone the contact gets.
  std::u16string_view FirstPhone() const {
    for (int32_t j = 0; j < TFieldPairs::kEntryCount; ++j) {
      const std::u16string_view field = FPairs[j].Field;
      if (field != kFieldCellPhone && field != kFieldOtherPhone) continue;
      const std::u16string_view phone = TrimmedText(CellText(j));
      if (!phone.empty()) return phone;
    }
    return {};
  }

 private:
  std::u16string_view CellText(int32_t entry) const {
    return FGrid.Cells(ColumnNumber(FPairs[entry].Column), FRow);
  }

  const TCellGrid& FGrid;
  int32_t FRow;
  const TFieldPairs& FPairs;
};

}  // namespace

void ContactUidName(const TCellGrid& grid, int32_t row, const TFieldPairs& pairs, std::string& name) {
  name.clear();
  const TNameParts parts(grid, row, pairs);
  std::string text;
  for (const std::u16string_view part :
       {parts.Cell(kFieldFirstName), parts.Cell(kFieldLastName), parts.Cell(kFieldNamePrefix),
        parts.Cell(kFieldCompany), parts.Cell(kFieldEmail), parts.FirstPhone()}) {
    text.clear();
    AppendNfcUtf8(text, part);
    AppendPart(name, text);
  }
}

size_t TContactUids::TUuidHash::operator()(const TUuid& uuid) const {
  // The bytes of a SHA-1 are as good a hash as any.
  size_t hash;
  std::memcpy(&hash, uuid.data(), sizeof hash);
  return hash;
}

std::u16string TContactUids::Next(std::string_view name, TvCardVersion version) {
  TUuid uuid = NameBasedUuid(kContactUidNamespace, name);
  const uint32_t repeat = FSeen[uuid]++;
  if (repeat > 0) {
    FName.assign(name);
    AppendPart(FName, std::to_string(repeat));
    uuid = NameBasedUuid(kContactUidNamespace, FName);
  }
  const std::string text = UuidText(uuid);
  std::u16string id = version == vv40 ? u"urn:uuid:" : u"";
  id.append(text.begin(), text.end());
  return id;
}

}  // namespace tabulon
