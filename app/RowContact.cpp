#include "app/RowContact.h"

#include <algorithm>

#include "app/ComboItems.h"
#include "app/ConverterTexts.h"
#include "vcard/Collections.h"

namespace tabulon {
namespace {

std::u16string_view CellOf(const TCellGrid& grid, int32_t row, const TFieldPair& entry) {
  return grid.Cells(ColumnNumber(entry.Column), row);
}

// The Unicode white-space characters of the Basic Multilingual Plane.
bool IsWhiteSpace(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

bool TakesEffect(std::u16string_view field, bool hasAddress) {
  if (field == kFieldCity || field == kFieldZipCode) return hasAddress;
  return std::find(kCardFieldNames.begin(), kCardFieldNames.end(), field) != kCardFieldNames.end();
}

void AddAddress(const TCellGrid& grid, int32_t row, const TFieldPairs& pairs,
                std::u16string_view street, TvContact& contact) {
  TvAddress& address = contact.Addresses().Add();
  address.SetAddressType(ftHome);
  address.SetStreet(std::u16string(street));
  for (int32_t k = 0; k < TFieldPairs::kEntryCount; ++k) {
    if (pairs[k].Field == kFieldZipCode) address.SetPostCode(std::u16string(CellOf(grid, row, pairs[k])));
  }
  for (int32_t k = 0; k < TFieldPairs::kEntryCount; ++k) {
    if (pairs[k].Field == kFieldCity) address.SetCity(std::u16string(CellOf(grid, row, pairs[k])));
  }
}

void AddPhone(TvContact& contact, TvPhoneType type, std::u16string_view number) {
  TvPhone& phone = contact.PhoneNumbers().Add();
  phone.SetPhoneType(TvPhoneTypes{type});
  phone.SetPhoneNumber(std::u16string(number));
}

}  // namespace

bool IsBlankText(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), IsWhiteSpace);
}

bool RowHasContactData(const TCellGrid& grid, int32_t row, const TFieldPairs& pairs) {
  const bool hasAddress = pairs.HasField(kFieldAddress);
  for (int32_t j = 0; j < TFieldPairs::kEntryCount; ++j) {
    const TFieldPair& entry = pairs[j];
    if (entry.Free() || !TakesEffect(entry.Field, hasAddress)) continue;
    if (!IsBlankText(CellOf(grid, row, entry))) return true;
  }
  return false;
}

void FillContactFromRow(const TCellGrid& grid, int32_t row, const TFieldPairs& pairs,
                        TvContact& contact) {
  for (int32_t j = 0; j < TFieldPairs::kEntryCount; ++j) {
    const TFieldPair& entry = pairs[j];
    if (entry.Free()) continue;
    const std::u16string_view field = entry.Field;
    const std::u16string_view cell = CellOf(grid, row, entry);
    if (field == kFieldNamePrefix) {
      contact.SetNamePrefix(std::u16string(cell));
    } else if (field == kFieldLastName) {
      contact.SetFirstName(std::u16string(cell));
    } else if (field == kFieldFirstName) {
      contact.SetLastName(std::u16string(cell));
    } else if (field == kFieldCellPhone) {
      AddPhone(contact, ptCell, cell);
    } else if (field == kFieldOtherPhone) {
      AddPhone(contact, ptVoice, cell);
    } else if (field == kFieldAddress) {
      AddAddress(grid, row, pairs, cell, contact);
    } else if (field == kFieldCategory) {
      contact.SetJobTitle(std::u16string(cell));
    } else if (field == kFieldCompany) {
      contact.SetCompany(std::u16string(cell));
    } else if (field == kFieldEmail) {
      TvEmail& email = contact.Emails().Add();
      email.SetEmailType(ftHome);
      email.SetEmailAddress(std::u16string(cell));
    }
    // "Zip Code" and "City" take effect only inside an "Address" entry.
  }
}

}  // namespace tabulon
