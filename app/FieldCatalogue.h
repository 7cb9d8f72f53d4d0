// Every contact field a column can be paired with, in one table that the
// window and `xls2vcf convert` share: its stable id, its label (the name
// the user sees and types), the contact property it fills and how.
//
// The window's eleven fields are entries of it with their own effects:
// "LastName" fills the given name and "FirstName" the family name,
// "Category" the job title, "Zip Code" and "City" the address that
// "Address" adds. The others fill what their labels say.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "vcard/Types.h"

namespace tabulon {

// How a field fills the contact.
enum class TFieldFill : uint8_t {
  Text,         // one text property, replaced
  ListItem,     // adds an item to a list (a phone, an e-mail, a website, categories)
  AddressPart,  // one part of the home, work or other address
  Date,         // a date, with or without a year
  Picture,      // the photo
};

// The contact property a field fills.
enum class TFieldProperty : uint8_t {
  NamePrefix, GivenName, FamilyName, MiddleName, NameSuffix, FullName, NickName,
  Company, Department, JobTitle, Role,
  Phone, Email, Website, Categories, Note,
  Address,
  Birthday, Anniversary,
  Photo,
};

enum class TAddressPart : uint8_t {
  None, Street, Extended, City, Region, PostCode, Country,
  Whole,  // the whole address in one cell, kept whole in the street part
};

struct TCatalogueField {
  std::string_view Id;      // snake_case, stable: saved pairings name it
  std::u16string_view Label;
  TFieldFill Fill;
  TFieldProperty Property;
  // What a phone, e-mail, website or address item is: its place, and a
  // phone's kinds. A phone of the window's eleven names no place.
  TvFieldType Place = ftHome;
  TvPhoneTypes PhoneKinds = {};
  bool PlaceWritten = false;
  TAddressPart Part = TAddressPart::None;
  // The single value the field fills (such as "name.given"); two fields
  // with the same slot cannot both be paired. Empty for a list item,
  // which several columns may each add.
  std::string_view Slot = {};
  bool WindowField = false;  // one of the window's eleven

  bool SingleValued() const { return !Slot.empty(); }
};

// The whole table: the window's eleven first, in the window's order, then
// the others in the order the window lists them.
std::span<const TCatalogueField> FieldCatalogue();

// The field of that label (exactly, case-sensitively) or id; nullptr when
// there is none.
const TCatalogueField* FindFieldByLabel(std::u16string_view label);
const TCatalogueField* FindFieldById(std::string_view id);

// Whether the two fields fill the same single value, so that they cannot
// both be paired (Company and Organization, LastName and Given Name).
bool FieldsConflict(const TCatalogueField& a, const TCatalogueField& b);

}  // namespace tabulon
