/*
 * Builds the pairable-field table at compile time from four small builders and a macro that
 * expands each address place into its seven parts, then answers lookups by label or id with
 * pointers into that table. A field's slot decides conflicts: fields naming one non-empty slot
 * fill one value, while phones, e-mails, websites and categories carry none and may each take
 * several columns.
 */
#include "app/FieldCatalogue.h"

#include <array>

namespace tabulon {
namespace {

using F = TFieldFill;
using P = TFieldProperty;
using A = TAddressPart;

// Text fields always carry a slot, so each is single-valued; the place is fixed at ftHome.
constexpr TCatalogueField Text(std::string_view id, std::u16string_view label, P property,
                               std::string_view slot, bool window = false) {
  return {id, label, F::Text, property, ftHome, {}, false, A::None, slot, window};
}

// Phones get no slot, so several columns may each add one; placeWritten is false for the window's
// two phones, mobile_phone and pager, and true for the home and work numbers and faxes.
constexpr TCatalogueField Phone(std::string_view id, std::u16string_view label, TvPhoneTypes kinds,
                                TvFieldType place, bool placeWritten, bool window = false) {
  return {id, label, F::ListItem, P::Phone, place, kinds, placeWritten, A::None, {}, window};
}

// No slot either, so e-mail, website and categories columns never conflict.
constexpr TCatalogueField Item(std::string_view id, std::u16string_view label, P property,
                               TvFieldType place, bool window = false) {
  return {id, label, F::ListItem, property, place, {}, false, A::None, {}, window};
}

// Every part carries its slot; within each group the Whole part reuses the street's slot, so a
// whole-address column and a street column of one place cannot both be paired.
constexpr TCatalogueField Part(std::string_view id, std::u16string_view label, TvFieldType place,
                               A part, std::string_view slot, bool window = false) {
  return {id, label, F::AddressPart, P::Address, place, {}, false, part, slot, window};
}

// The parts of one address group: Home, Work or Other.
#define ADDRESS_GROUP(word, lower, place)                                                      \
  Part(lower "_street", u"" word " Street", place, A::Street, "adr." lower ".street"),         \
      Part(lower "_extended_address", u"" word " Extended Address", place, A::Extended,       \
           "adr." lower ".extended"),                                                          \
      Part(lower "_city", u"" word " City", place, A::City, "adr." lower ".city"),             \
      Part(lower "_region", u"" word " Region", place, A::Region, "adr." lower ".region"),     \
      Part(lower "_postal_code", u"" word " Postal Code", place, A::PostCode,                 \
           "adr." lower ".code"),                                                              \
      Part(lower "_country", u"" word " Country", place, A::Country, "adr." lower ".country"), \
      Part(lower "_address", u"" word " Address", place, A::Whole, "adr." lower ".street")

// std::to_array sizes the table from the list: 11 window fields, 19 names, phones and e-mails, 21
// address parts and 6 more, 57 in all. The window's Address, City and Zip Code share the home
// group's slots.
constexpr auto kCatalogue = std::to_array<TCatalogueField>({
    // The window's eleven, as the window lists them, with their effects.
    Part("address", u"Address", ftHome, A::Whole, "adr.home.street", true),
    Text("category", u"Category", P::JobTitle, "title", true),
    Phone("cell_phone", u"Cell Phone", {ptCell}, ftHome, false, true),
    Part("city", u"City", ftHome, A::City, "adr.home.city", true),
    Text("company", u"Company", P::Company, "org.name", true),
    Item("email", u"Email", P::Email, ftHome, true),
    Text("first_name", u"FirstName", P::FamilyName, "name.family", true),
    Text("last_name", u"LastName", P::GivenName, "name.given", true),
    Text("name_prefix", u"Name Prefix", P::NamePrefix, "name.prefix", true),
    Phone("other_phone", u"Other Phone", {ptVoice}, ftHome, false, true),
    Part("zip_code", u"Zip Code", ftHome, A::PostCode, "adr.home.code", true),
    // The others: names, organisation, phones, e-mails, addresses, dates.
    Text("given_name", u"Given Name", P::GivenName, "name.given"),
    Text("family_name", u"Family Name", P::FamilyName, "name.family"),
    Text("middle_name", u"Middle Name", P::MiddleName, "name.middle"),
    Text("name_suffix", u"Name Suffix", P::NameSuffix, "name.suffix"),
    Text("full_name", u"Full Name", P::FullName, "name.full"),
    Text("nickname", u"Nickname", P::NickName, "nickname"),
    Text("organization", u"Organization", P::Company, "org.name"),
    Text("department", u"Department", P::Department, "org.unit"),
    Text("job_title", u"Job Title", P::JobTitle, "title"),
    Text("role", u"Role", P::Role, "role"),
    Phone("mobile_phone", u"Mobile Phone", {ptCell}, ftOther, false),
    Phone("home_phone", u"Home Phone", {ptVoice}, ftHome, true),
    Phone("work_phone", u"Work Phone", {ptVoice}, ftWork, true),
    Phone("home_fax", u"Home Fax", {ptFax}, ftHome, true),
    Phone("work_fax", u"Work Fax", {ptFax}, ftWork, true),
    Phone("pager", u"Pager", {ptPager}, ftOther, false),
    Item("home_email", u"Home Email", P::Email, ftHome),
    Item("work_email", u"Work Email", P::Email, ftWork),
    Item("other_email", u"Other Email", P::Email, ftOther),
    ADDRESS_GROUP("Home", "home", ftHome),
    ADDRESS_GROUP("Work", "work", ftWork),
    ADDRESS_GROUP("Other", "other", ftOther),
    {"birthday", u"Birthday", F::Date, P::Birthday, ftHome, {}, false, A::None, "birthday"},
    {"anniversary", u"Anniversary", F::Date, P::Anniversary, ftHome, {}, false, A::None,
     "anniversary"},
    Item("website", u"Website", P::Website, ftOther),
    Text("note", u"Note", P::Note, "note"),
    Item("categories", u"Categories", P::Categories, ftOther),
    {"photo", u"Photo", F::Picture, P::Photo, ftHome, {}, false, A::None, "photo"},
});

#undef ADDRESS_GROUP

}  // namespace

// A view of the namespace-scope array, so the pointers that lookups return stay valid for the
// whole run, as TFieldPair caches them.
std::span<const TCatalogueField> FieldCatalogue() { return kCatalogue; }

// A linear scan in table order that compares UTF-16 code units exactly: "lastname" finds nothing.
const TCatalogueField* FindFieldByLabel(std::u16string_view label) {
  for (const TCatalogueField& field : kCatalogue)
    if (field.Label == label) return &field;
  return nullptr;
}

// The header table's ids are resolved here; an id absent from the catalogue yields nullptr, which
// the header matcher skips.
const TCatalogueField* FindFieldById(std::string_view id) {
  for (const TCatalogueField& field : kCatalogue)
    if (field.Id == id) return &field;
  return nullptr;
}

// Identity is by address within the table, so a field never conflicts with itself. Testing only
// a's slot for emptiness is enough, since an equal slot makes b's non-empty too. Company and
// Organization share "org.name"; FirstName and Family Name share "name.family".
bool FieldsConflict(const TCatalogueField& a, const TCatalogueField& b) {
  return &a != &b && a.SingleValued() && a.Slot == b.Slot;
}

}  // namespace tabulon
