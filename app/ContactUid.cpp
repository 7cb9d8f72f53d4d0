#include "app/ContactUid.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "app/ComboItems.h"
#include "app/ConverterTexts.h"
#include "app/FieldCatalogue.h"
#include "app/RowContact.h"
#include "platform/UnicodeNormal.h"

namespace tabulon {
namespace {

// One text of the name: its length in bytes, ":" and its bytes.
void AppendPart(std::string& name, std::string_view bytes) {
  char digits[24];
  const char* const end = std::to_chars(digits, digits + sizeof digits, bytes.size()).ptr;
  name.append(digits, static_cast<size_t>(end - digits));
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

// The field of a used entry; nullptr for a free one or an unknown name.
const TCatalogueField* FieldOf(const TFieldPair& pair) {
  return pair.Free() ? nullptr : pair.Catalogued;
}

// The first used entry whose field fills this property; -1 when none.
int32_t EntryOf(const TFieldPairs& pairs, TFieldProperty property) {
  for (int32_t j = 0; j < pairs.Count(); ++j) {
    const TCatalogueField* field = FieldOf(pairs[j]);
    if (field && field->Property == property) return j;
  }
  return -1;
}

}  // namespace

TContactUids::TContactUids(const TFieldPairs& pairs, int32_t rows, int32_t keyColumn)
    : FKeyColumn(std::max(keyColumn, 0)) {
  // By what the fields fill: "FirstName" (the family name), "LastName"
  // (the given name), "Name Prefix", "Company", "Email", or the fields of
  // the catalogue that fill the same.
  const TFieldProperty named[] = {TFieldProperty::FamilyName, TFieldProperty::GivenName,
                                  TFieldProperty::NamePrefix, TFieldProperty::Company,
                                  TFieldProperty::Email};
  for (size_t i = 0; i < FColumns.size(); ++i) {
    const int32_t entry = EntryOf(pairs, named[i]);
    FColumns[i] = entry < 0 ? -1 : ColumnNumber(pairs[entry].Column);
  }
  for (int32_t j = 0; j < pairs.Count(); ++j) {
    const TCatalogueField* field = FieldOf(pairs[j]);
    if (field && field->Property == TFieldProperty::Phone) {
      FPhoneColumns.push_back(ColumnNumber(pairs[j].Column));
    }
  }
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

std::u16string_view TContactUids::Cell(const TCellGrid& grid, int32_t col, int32_t row) {
  return col < 0 ? std::u16string_view() : TrimmedText(grid.Cells(col, row));
}

void TContactUids::AppendNamePart(std::u16string_view text) {
  FPart.clear();
  AppendNfcUtf8(FPart, text);
  AppendPart(FName, FPart);
}

void TContactUids::MakeName(const TCellGrid& grid, int32_t row) {
  FName.clear();
  FKeyed = false;
  if (FKeyColumn > 0 && FKeyColumn < grid.ColCount()) {
    const std::u16string_view key = Cell(grid, FKeyColumn, row);
    if (!key.empty()) {
      // The key's bytes alone: anyone can make the UID again from the key.
      AppendNfcUtf8(FName, key);
      FKeyed = true;
      return;
    }
  }
  for (const int32_t col : FColumns) AppendNamePart(Cell(grid, col, row));
  std::u16string_view phone;
  for (const int32_t col : FPhoneColumns) {
    phone = Cell(grid, col, row);
    if (!phone.empty()) break;
  }
  AppendNamePart(phone);
}

// The n-th repeat of a name (FName, made last) adds n as one more text.
TUuid TContactUids::Repeated(const TUuid& plain, uint32_t repeat) {
  if (repeat == 0) return plain;
  if (FKeyed) {
    // A key repeated: the key and n as two texts of the name, so that no
    // other key gives it by chance of its spelling.
    FPart = FName;
    FName.clear();
    AppendPart(FName, FPart);
    AppendPart(FName, std::to_string(repeat));
    return FKeys.Make(FName);
  }
  AppendPart(FName, std::to_string(repeat));
  return FUuids.Make(FName);
}

TUuid TContactUids::MakeUuid() { return FKeyed ? FKeys.Make(FName) : FUuids.Make(FName); }

void TContactUids::Start(const TCellGrid& grid, int32_t row) {
  MakeName(grid, row);
  FUuid = MakeUuid();
  // The UUID's slot is a cache miss in a table of a megabyte: it is fetched
  // while the caller does other work before Finish.
  __builtin_prefetch(&FSlots[KeyOf(FUuid) & (FSlots.size() - 1)]);
}

std::u16string TContactUids::Finish(TvCardVersion version) {
  return IdText(Repeated(FUuid, CountRow(FUuid)), version);
}

TUuid TContactUids::Plain(const TCellGrid& grid, int32_t row) {
  MakeName(grid, row);
  return MakeUuid();
}

TUuid TContactUids::Resolve(const TUuid& plain, const TCellGrid& grid, int32_t row) {
  const uint32_t repeat = CountRow(plain);
  if (repeat == 0) return plain;
  // Rare: the name is made again on this thread.
  MakeName(grid, row);
  return Repeated(plain, repeat);
}

std::u16string TContactUids::IdText(const TUuid& uuid, TvCardVersion version) {
  std::u16string id;
  id.reserve(45);
  AppendIdText(id, uuid, version);
  return id;
}

void TContactUids::AppendIdText(std::u16string& out, const TUuid& uuid, TvCardVersion version) {
  if (version == vv40) out += u"urn:uuid:";
  AppendUuidText(out, uuid);
}

std::u16string TContactUids::Next(const TCellGrid& grid, int32_t row, TvCardVersion version) {
  Start(grid, row);
  return Finish(version);
}

}  // namespace tabulon
