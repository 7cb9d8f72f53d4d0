#include "app/ContactUid.h"

#include <algorithm>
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

uint64_t KeyOf(const TUuid& uuid) {
  uint64_t key;  // the bytes of a SHA-1 are as good a hash as any
  std::memcpy(&key, uuid.data(), sizeof key);
  return key == 0 ? 1 : key;
}

// The slot of `key` in a table of open addressing with linear probing: the
// one holding it, or the free one where it goes. The table is never full.
size_t FindSlot(const std::vector<uint64_t>& slots, uint64_t key) {
  const size_t mask = slots.size() - 1;
  for (size_t i = key & mask;; i = (i + 1) & mask) {
    if (slots[i] == 0 || slots[i] == key) return i;
  }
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

TContactUids::TContactUids(int32_t rows) {
  size_t size = 64;
  // Half full at most; the hint is the grid's row count, at most 65,536.
  while (size < 2 * static_cast<size_t>(std::max(rows, 0))) size *= 2;
  FSlots.resize(size);
}

void TContactUids::Grow() {
  std::vector<uint64_t> old(FSlots.size() * 2);
  old.swap(FSlots);
  for (const uint64_t key : old) {
    if (key != 0) FSlots[FindSlot(FSlots, key)] = key;
  }
}

uint32_t TContactUids::CountRow(const TUuid& uuid) {
  if (2 * (FUsed + 1) > FSlots.size()) Grow();
  const uint64_t key = KeyOf(uuid);
  uint64_t& slot = FSlots[FindSlot(FSlots, key)];
  if (slot == 0) {
    slot = key;
    ++FUsed;
    return 0;
  }
  return ++FRepeats[key];
}

std::u16string TContactUids::Next(const TCellGrid& grid, int32_t row, const TFieldPairs& pairs,
                                  TvCardVersion version) {
  FName.clear();
  const TNameParts parts(grid, row, pairs);
  for (const std::u16string_view part :
       {parts.Cell(kFieldFirstName), parts.Cell(kFieldLastName), parts.Cell(kFieldNamePrefix),
        parts.Cell(kFieldCompany), parts.Cell(kFieldEmail), parts.FirstPhone()}) {
    FPart.clear();
    AppendNfcUtf8(FPart, part);
    AppendPart(FName, FPart);
  }
  TUuid uuid = FUuids.Make(FName);
  const uint32_t repeat = CountRow(uuid);
  if (repeat > 0) {
    AppendPart(FName, std::to_string(repeat));
    uuid = FUuids.Make(FName);
  }
  std::u16string id;
  id.reserve(45);
  if (version == vv40) id = u"urn:uuid:";
  AppendUuidText(id, uuid);
  return id;
}

}  // namespace tabulon
