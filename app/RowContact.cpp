#include "app/RowContact.h"

#include <algorithm>
#include <array>
#include <optional>

#include "app/ComboItems.h"
#include "app/ConverterTexts.h"
#include "app/FieldCatalogue.h"
#include "platform/LineBreaks.h"
#include "platform/Printf.h"
#include "platform/TextEncoding.h"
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

const TCatalogueField* FieldOf(const TFieldPair& entry) {
  return entry.Free() ? nullptr : entry.Catalogued;
}

bool TakesEffect(const TCatalogueField& field, bool hasAddress) {
  if (field.Label == kFieldCity || field.Label == kFieldZipCode) return hasAddress;
  // Photos from cells are not read yet.
  return field.Fill != TFieldFill::Picture;
}

// The address an "Address" entry adds; nullptr when its cells are blank.
TvAddress* AddAddress(const TCellGrid& grid, int32_t row, const TFieldPairs& pairs,
                      std::u16string_view street, TvContact& contact) {
  std::u16string postCode;
  std::u16string city;
  for (int32_t k = 0; k < pairs.Count(); ++k) {
    if (pairs[k].Field == kFieldZipCode) postCode = ContactValue(CellOf(grid, row, pairs[k]));
  }
  for (int32_t k = 0; k < pairs.Count(); ++k) {
    if (pairs[k].Field == kFieldCity) city = ContactValue(CellOf(grid, row, pairs[k]));
  }
  std::u16string streetValue = ContactValue(street);
  if (streetValue.empty() && postCode.empty() && city.empty()) return nullptr;
  TvAddress& address = contact.Addresses().Add();
  address.SetAddressType(ftHome);
  address.SetStreet(std::move(streetValue));
  address.SetPostCode(std::move(postCode));
  address.SetCity(std::move(city));
  return &address;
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

// ---- the catalogue's fields beyond the eleven ----

// "Row 3, column 10 (Birthday): ... ; no birthday written."
std::u16string DateReport(int32_t row, const TFieldPair& entry, std::u16string_view problem) {
  const std::u16string label(entry.Catalogued->Label);
  return FromUtf8(Printf("Row %d, column %s (%s): ", row, ToUtf8(entry.Column).c_str(),
                         ToUtf8(label).c_str())) +
         std::u16string(problem) + u"; no " + AsciiLower(label) + u" written.";
}

// The values of a list cell: Google's exports put several in one cell,
// separated by " ::: "; categories are also separated by "," or ";".
std::vector<std::u16string> ListValues(std::u16string_view cell, bool categories) {
  std::vector<std::u16string> values;
  size_t start = 0;
  while (start <= cell.size()) {
    size_t end = cell.find(u":::", start);
    if (categories) {
      const size_t punct = cell.find_first_of(u",;", start);
      if (punct != std::u16string_view::npos && (end == std::u16string_view::npos || punct < end)) {
        std::u16string value = ContactValue(cell.substr(start, punct - start));
        if (!value.empty()) values.push_back(std::move(value));
        start = punct + 1;
        continue;
      }
    }
    std::u16string value = ContactValue(cell.substr(start, end == std::u16string_view::npos ? cell.size() - start : end - start));
    if (!value.empty()) values.push_back(std::move(value));
    if (end == std::u16string_view::npos) break;
    start = end + 3;
  }
  return values;
}

void SetText(TvContact& contact, TFieldProperty property, std::u16string value) {
  switch (property) {
    case TFieldProperty::NamePrefix: contact.SetNamePrefix(std::move(value)); break;
    case TFieldProperty::GivenName: contact.SetFirstName(std::move(value)); break;
    case TFieldProperty::FamilyName: contact.SetLastName(std::move(value)); break;
    case TFieldProperty::MiddleName: contact.SetMiddleName(std::move(value)); break;
    case TFieldProperty::NameSuffix: contact.SetNameSuffix(std::move(value)); break;
    case TFieldProperty::FullName: contact.SetFullName(std::move(value)); break;
    case TFieldProperty::NickName: contact.SetNickName(std::move(value)); break;
    case TFieldProperty::Company: contact.SetCompany(std::move(value)); break;
    case TFieldProperty::Department: contact.SetDepartment(std::move(value)); break;
    case TFieldProperty::JobTitle: contact.SetJobTitle(std::move(value)); break;
    case TFieldProperty::Role: contact.SetProfession(std::move(value)); break;
    case TFieldProperty::Note:
      if (value.empty()) {
        contact.Note().Clear();
      } else {
        contact.Note().SetText(value);
      }
      break;
    default: break;
  }
}

void AddListItems(TvContact& contact, const TCatalogueField& field, std::u16string_view cell) {
  const bool categories = field.Property == TFieldProperty::Categories;
  for (std::u16string& value : ListValues(cell, categories)) {
    switch (field.Property) {
      case TFieldProperty::Phone: {
        TvPhone& phone = contact.PhoneNumbers().Add();
        phone.SetPhoneNumber(std::move(value));
        phone.SetPhoneType(field.PhoneKinds);
        phone.SetFieldType(field.Place);
        phone.SetFieldTypeWritten(field.PlaceWritten);
        break;
      }
      case TFieldProperty::Email: {
        TvEmail& email = contact.Emails().Add();
        email.SetEmailAddress(std::move(value));
        email.SetEmailType(field.Place);
        break;
      }
      case TFieldProperty::Website: {
        TvWebsite& website = contact.Websites().Add();
        website.SetURL(std::move(value));
        website.SetURLType(field.Place);
        break;
      }
      case TFieldProperty::Categories: contact.Categories().Add(value); break;
      default: break;
    }
  }
}

// The parts of the home, work and other addresses of a row, gathered
// from their pairs; each address goes to the contact when a part of it is
// not blank, in the order of its group's first pair.
class TAddressGroups {
 public:
  void Set(const TCatalogueField& field, std::u16string value) {
    TGroup& group = FGroups[field.Place];
    if (!group.Seen) {
      group.Seen = true;
      FOrder[FCount++] = field.Place;
    }
    group.Parts[static_cast<size_t>(field.Part)] = std::move(value);
  }

  // `home`: the home address the window's "Address" added, which the home
  // parts complete (its street, postal code and city fields conflict with
  // theirs, so only the others can be paired beside it).
  void AddTo(TvContact& contact, TvAddress* home) {
    for (int i = 0; i < FCount; ++i) {
      TGroup& group = FGroups[FOrder[i]];
      auto& p = group.Parts;
      if (std::all_of(p.begin(), p.end(), [](const std::u16string& s) { return s.empty(); })) continue;
      const bool completes = FOrder[i] == ftHome && home != nullptr;
      TvAddress& address = completes ? *home : contact.Addresses().Add();
      address.SetAddressType(FOrder[i]);
      if (completes) {
        // Only what the window's address leaves empty.
        for (const TAddressPart part : {TAddressPart::Street, TAddressPart::City, TAddressPart::PostCode}) {
          std::u16string& value = p[static_cast<size_t>(part)];
          const std::u16string& kept = part == TAddressPart::Street ? address.Street()
                                       : part == TAddressPart::City ? address.City()
                                                                    : address.PostCode();
          if (!kept.empty()) value = kept;
        }
      }
      // A whole address is kept whole in the street; a street of its own
      // comes first.
      std::u16string street = std::move(p[static_cast<size_t>(TAddressPart::Street)]);
      std::u16string& whole = p[static_cast<size_t>(TAddressPart::Whole)];
      if (!whole.empty()) street = street.empty() ? std::move(whole) : street + u"\n" + whole;
      address.SetStreet(std::move(street));
      address.SetNumber(std::move(p[static_cast<size_t>(TAddressPart::Extended)]));
      address.SetCity(std::move(p[static_cast<size_t>(TAddressPart::City)]));
      address.SetRegion(std::move(p[static_cast<size_t>(TAddressPart::Region)]));
      address.SetPostCode(std::move(p[static_cast<size_t>(TAddressPart::PostCode)]));
      address.SetCountry(std::move(p[static_cast<size_t>(TAddressPart::Country)]));
    }
  }

 private:
  struct TGroup {
    bool Seen = false;
    std::array<std::u16string, static_cast<size_t>(TAddressPart::Whole) + 1> Parts;
  };
  std::array<TGroup, 3> FGroups;  // by TvFieldType
  std::array<TvFieldType, 3> FOrder{};
  int FCount = 0;
};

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
  for (int32_t j = 0; j < pairs.Count(); ++j) {
    const TFieldPair& entry = pairs[j];
    const TCatalogueField* field = FieldOf(entry);
    if (!field || !TakesEffect(*field, hasAddress)) continue;
    if (!IsBlankText(CellOf(grid, row, entry))) return true;
  }
  return false;
}

void FillContactFromRow(const TCellGrid& grid, int32_t row, const TFieldPairs& pairs,
                        TvContact& contact, std::vector<std::u16string>* reports) {
  TAddressGroups addresses;
  TvAddress* windowAddress = nullptr;
  for (int32_t j = 0; j < pairs.Count(); ++j) {
    const TFieldPair& entry = pairs[j];
    if (entry.Free()) continue;
    const std::u16string_view field = entry.Field;
    const std::u16string_view cell = CellOf(grid, row, entry);
    // The eleven, each as the window always had it.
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
      TvAddress* added = AddAddress(grid, row, pairs, cell, contact);
      if (windowAddress == nullptr) windowAddress = added;
    } else if (field == kFieldCategory) {
      contact.SetJobTitle(ContactValue(cell));
    } else if (field == kFieldCompany) {
      contact.SetCompany(ContactValue(cell));
    } else if (field == kFieldEmail) {
      AddEmail(contact, cell);
    } else if (field == kFieldZipCode || field == kFieldCity) {
      // They take effect only inside an "Address" entry.
    } else if (const TCatalogueField* known = entry.Catalogued) {
      switch (known->Fill) {
        case TFieldFill::Text: SetText(contact, known->Property, ContactValue(cell)); break;
        case TFieldFill::ListItem: AddListItems(contact, *known, cell); break;
        case TFieldFill::AddressPart: addresses.Set(*known, ContactValue(cell)); break;
        case TFieldFill::Date: {
          const TCellDate date = ReadCellDate(grid, ColumnNumber(entry.Column), row, pairs.DateOrder());
          if (date.Date && known->Property == TFieldProperty::Birthday) contact.SetBirthDate(*date.Date);
          if (date.Date && known->Property == TFieldProperty::Anniversary) contact.SetAnniversary(*date.Date);
          if (!date.Problem.empty() && reports) reports->push_back(DateReport(row, entry, date.Problem));
          break;
        }
        case TFieldFill::Picture: break;  // photos from cells are not read yet
      }
    }
  }
  addresses.AddTo(contact, windowAddress);
}

std::vector<std::u16string> RowReports(const TCellGrid& grid, const TFieldPairs& pairs) {
  std::vector<std::u16string> reports;
  std::vector<const TFieldPair*> dates;
  for (int32_t j = 0; j < pairs.Count(); ++j) {
    const TCatalogueField* field = FieldOf(pairs[j]);
    if (field && field->Fill == TFieldFill::Date) dates.push_back(&pairs[j]);
  }
  if (dates.empty()) return reports;
  // Only the date cells are read again, of the rows that give a contact.
  for (int32_t row = pairs.FirstDataRow(); row < grid.RowCount(); ++row) {
    if (!RowHasContactData(grid, row, pairs)) continue;
    for (const TFieldPair* entry : dates) {
      const TCellDate date = ReadCellDate(grid, ColumnNumber(entry->Column), row, pairs.DateOrder());
      if (!date.Problem.empty()) reports.push_back(DateReport(row, *entry, date.Problem));
    }
  }
  return reports;
}

}  // namespace tabulon
