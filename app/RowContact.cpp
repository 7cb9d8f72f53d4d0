#include "app/RowContact.h"

#include <algorithm>

#include "app/ComboItems.h"
#include "app/ConverterTexts.h"
#include "platform/LineBreaks.h"
#include "vcard/Collections.h"

namespace tabulon {
namespace {

std::u16string_view CellOf(const TCellGrid& grid, int32_t row, const TFieldPair& entry) {
  return grid.Cells(ColumnNumber(entry.Column), row);
}

// The Unicode white-space characters of the Basic Multilingual Plane.
// Letters and digits of ASCII, the most frequent by far, cost two
// comparisons.
inline bool IsWhiteSpace(char16_t c) {
  if (c > 0x20 && c < 0x85) return false;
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
  std::u16string postCode;
  std::u16string city;
  for (int32_t k = 0; k < TFieldPairs::kEntryCount; ++k) {
    if (pairs[k].Field == kFieldZipCode) postCode = ContactValue(CellOf(grid, row, pairs[k]));
  }
  for (int32_t k = 0; k < TFieldPairs::kEntryCount; ++k) {
    if (pairs[k].Field == kFieldCity) city = ContactValue(CellOf(grid, row, pairs[k]));
  }
  std::u16string streetValue = ContactValue(street);
  if (streetValue.empty() && postCode.empty() && city.empty()) return;
  TvAddress& address = contact.Addresses().Add();
  address.SetAddressType(ftHome);
  address.SetStreet(std::move(streetValue));
  address.SetPostCode(std::move(postCode));
  address.SetCity(std::move(city));
}

void AddPhone(TvContact& contact, TvPhoneType type, std::u16string_view cell) {
  std::u16string number = ContactValue(cell);
  if (number.empty()) return;
  TvPhone& phone = contact.PhoneNumbers().Add();
  phone.SetPhoneType(TvPhoneTypes{type});
  phone.SetPhoneNumber(std::move(number));
}

void AddEmail(TvContact& contact, std::u16string_view cell) {
  std::u16string address = ContactValue(cell);
  if (address.empty()) return;
  TvEmail& email = contact.Emails().Add();
  email.SetEmailType(ftHome);
  email.SetEmailAddress(std::move(address));
}

}  // namespace

bool IsBlankText(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return IsWhiteSpace(c); });
}

std::u16string_view TrimmedText(std::u16string_view text) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::u16string ContactValue(std::u16string_view cell) {
  return ReplaceLineBreaks(TrimmedText(cell), u"\n");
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
      contact.SetNamePrefix(ContactValue(cell));
    } else if (field == kFieldLastName) {
      contact.SetFirstName(ContactValue(cell));
    } else if (field == kFieldFirstName) {
      contact.SetLastName(ContactValue(cell));
    } else if (field == kFieldCellPhone) {
      AddPhone(contact, ptCell, cell);
    } else if (field == kFieldOtherPhone) {
      AddPhone(contact, ptVoice, cell);
    } else if (field == kFieldAddress) {
      AddAddress(grid, row, pairs, cell, contact);
    } else if (field == kFieldCategory) {
      contact.SetJobTitle(ContactValue(cell));
    } else if (field == kFieldCompany) {
      contact.SetCompany(ContactValue(cell));
    } else if (field == kFieldEmail) {
      AddEmail(contact, cell);
    }
    // "Zip Code" and "City" take effect only inside an "Address" entry.
  }
}

}  // namespace tabulon
