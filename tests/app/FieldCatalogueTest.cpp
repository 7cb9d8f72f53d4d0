// The table of fields the window and `convert` share.
#include "app/FieldCatalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/ConverterTexts.h"
#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

// Converts the UTF-16 labels so they print readably in failure messages.
std::string Utf8Of(std::u16string_view text) { return ToUtf8(text); }

// The first kCardFieldNames.size() entries must match the window's names in order and be marked as
// window fields. Every later entry must not be marked.
TEST(FieldCatalogue, TheElevenComeFirstWithTheWindowsNamesAndEffects) {
  const auto catalogue = FieldCatalogue();
  ASSERT_GE(catalogue.size(), kCardFieldNames.size());
  for (size_t i = 0; i < kCardFieldNames.size(); ++i) {
    EXPECT_EQ(Utf8Of(catalogue[i].Label), Utf8Of(kCardFieldNames[i]));
    EXPECT_TRUE(catalogue[i].WindowField) << Utf8Of(catalogue[i].Label);
  }
  for (size_t i = kCardFieldNames.size(); i < catalogue.size(); ++i)
    EXPECT_FALSE(catalogue[i].WindowField) << Utf8Of(catalogue[i].Label);

  // Pairs a label with the property its field fills.
  struct Effect {
    std::u16string_view label;
    TFieldProperty property;
  };
  // The crossing of the names and "Category" into the title are the
  // window's own.
  for (const Effect& e : {Effect{u"LastName", TFieldProperty::GivenName},
                          Effect{u"FirstName", TFieldProperty::FamilyName},
                          Effect{u"Category", TFieldProperty::JobTitle},
                          Effect{u"Company", TFieldProperty::Company},
                          Effect{u"Name Prefix", TFieldProperty::NamePrefix},
                          Effect{u"Email", TFieldProperty::Email},
                          Effect{u"Cell Phone", TFieldProperty::Phone},
                          Effect{u"Other Phone", TFieldProperty::Phone},
                          Effect{u"Address", TFieldProperty::Address},
                          Effect{u"Zip Code", TFieldProperty::Address},
                          Effect{u"City", TFieldProperty::Address}}) {
    // An unknown label gives nullptr. ASSERT stops the test before the pointer is dereferenced.
    const TCatalogueField* field = FindFieldByLabel(e.label);
    ASSERT_NE(field, nullptr) << Utf8Of(e.label);
    EXPECT_EQ(field->Property, e.property) << Utf8Of(e.label);
  }
  // A cell phone gets the cell kind and no written place. Other Phone is a voice line, Address
  // fills the whole address, and Email goes to the home place.
  EXPECT_EQ(FindFieldByLabel(u"Cell Phone")->PhoneKinds, (TvPhoneTypes{ptCell}));
  EXPECT_EQ(FindFieldByLabel(u"Other Phone")->PhoneKinds, (TvPhoneTypes{ptVoice}));
  EXPECT_FALSE(FindFieldByLabel(u"Cell Phone")->PlaceWritten);
  EXPECT_EQ(FindFieldByLabel(u"Address")->Part, TAddressPart::Whole);
  EXPECT_EQ(FindFieldByLabel(u"Email")->Place, ftHome);
}

// One expected catalogue entry: its label, id, how it fills, the property, the place and the
// address part.
struct LabelCase {
  std::u16string_view label;
  std::string_view id;
  TFieldFill fill;
  TFieldProperty property;
  TvFieldType place;
  TAddressPart part;
};

TEST(FieldCatalogue, TheNewLabelsFillWhatTheySay) {
  using F = TFieldFill;
  using P = TFieldProperty;
  using A = TAddressPart;
  const LabelCase cases[] = {
      {u"Given Name", "given_name", F::Text, P::GivenName, ftHome, A::None},
      {u"Family Name", "family_name", F::Text, P::FamilyName, ftHome, A::None},
      {u"Middle Name", "middle_name", F::Text, P::MiddleName, ftHome, A::None},
      {u"Name Suffix", "name_suffix", F::Text, P::NameSuffix, ftHome, A::None},
      {u"Full Name", "full_name", F::Text, P::FullName, ftHome, A::None},
      {u"Nickname", "nickname", F::Text, P::NickName, ftHome, A::None},
      {u"Organization", "organization", F::Text, P::Company, ftHome, A::None},
      {u"Department", "department", F::Text, P::Department, ftHome, A::None},
      {u"Job Title", "job_title", F::Text, P::JobTitle, ftHome, A::None},
      {u"Role", "role", F::Text, P::Role, ftHome, A::None},
      {u"Mobile Phone", "mobile_phone", F::ListItem, P::Phone, ftOther, A::None},
      {u"Home Phone", "home_phone", F::ListItem, P::Phone, ftHome, A::None},
      {u"Work Phone", "work_phone", F::ListItem, P::Phone, ftWork, A::None},
      {u"Home Fax", "home_fax", F::ListItem, P::Phone, ftHome, A::None},
      {u"Work Fax", "work_fax", F::ListItem, P::Phone, ftWork, A::None},
      {u"Pager", "pager", F::ListItem, P::Phone, ftOther, A::None},
      {u"Home Email", "home_email", F::ListItem, P::Email, ftHome, A::None},
      {u"Work Email", "work_email", F::ListItem, P::Email, ftWork, A::None},
      {u"Other Email", "other_email", F::ListItem, P::Email, ftOther, A::None},
      {u"Home Street", "home_street", F::AddressPart, P::Address, ftHome, A::Street},
      {u"Work Extended Address", "work_extended_address", F::AddressPart, P::Address, ftWork,
       A::Extended},
      {u"Other City", "other_city", F::AddressPart, P::Address, ftOther, A::City},
      {u"Home Region", "home_region", F::AddressPart, P::Address, ftHome, A::Region},
      {u"Work Postal Code", "work_postal_code", F::AddressPart, P::Address, ftWork, A::PostCode},
      {u"Other Country", "other_country", F::AddressPart, P::Address, ftOther, A::Country},
      {u"Work Address", "work_address", F::AddressPart, P::Address, ftWork, A::Whole},
      {u"Birthday", "birthday", F::Date, P::Birthday, ftHome, A::None},
      {u"Anniversary", "anniversary", F::Date, P::Anniversary, ftHome, A::None},
      {u"Website", "website", F::ListItem, P::Website, ftOther, A::None},
      {u"Note", "note", F::Text, P::Note, ftHome, A::None},
      {u"Categories", "categories", F::ListItem, P::Categories, ftOther, A::None},
      {u"Photo", "photo", F::Picture, P::Photo, ftHome, A::None},
  };
  for (const LabelCase& c : cases) {
    const TCatalogueField* field = FindFieldByLabel(c.label);
    ASSERT_NE(field, nullptr) << Utf8Of(c.label);
    // Label and id must lead to the very same entry, so the pointers are compared.
    EXPECT_EQ(field, FindFieldById(c.id)) << c.id;
    EXPECT_EQ(field->Fill, c.fill) << c.id;
    EXPECT_EQ(field->Property, c.property) << c.id;
    EXPECT_EQ(field->Part, c.part) << c.id;
    // The place is checked only for list items and address parts. For text, date and picture
    // fields the ftHome in the table is not checked.
    if (c.fill == F::ListItem || c.fill == F::AddressPart) {
      EXPECT_EQ(field->Place, c.place) << c.id;
    }
  }
  // The two the issue names as the eleven's own are not new entries.
  EXPECT_TRUE(FindFieldByLabel(u"Name Prefix")->WindowField);
  // Both were already among the window's fields, so they keep that mark rather than being added
  // again.
  EXPECT_TRUE(FindFieldByLabel(u"Other Phone")->WindowField);
  EXPECT_EQ(FindFieldByLabel(u"lastname"), nullptr);  // labels match exactly
}

// A duplicate makes set::insert return false in .second, which fails the check for that id or
// label.
TEST(FieldCatalogue, IdsAndLabelsAreUniqueAndIdsSnakeCase) {
  std::set<std::string_view> ids;
  std::set<std::u16string_view> labels;
  for (const TCatalogueField& field : FieldCatalogue()) {
    EXPECT_TRUE(ids.insert(field.Id).second) << field.Id;
    EXPECT_TRUE(labels.insert(field.Label).second) << Utf8Of(field.Label);
    EXPECT_FALSE(field.Id.empty());
    // Ids may hold only lowercase ASCII letters and underscores, with no digits or capitals.
    for (char c : field.Id) EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '_') << field.Id;
    // Lists take several columns; every other field fills one value.
    EXPECT_EQ(field.SingleValued(), field.Fill != TFieldFill::ListItem) << field.Id;
  }
}

// Two single-valued fields that fill the same value conflict. This includes a whole address
// against one of its parts at the same place, and the window's crossed names against the new name
// fields. List items never conflict, even with themselves, and the same part at different places
// does not conflict.
TEST(FieldCatalogue, FieldsFillingOneValueConflict) {
  struct Case {
    std::u16string_view a, b;
    bool conflict;
  };
  for (const Case& c : {Case{u"Company", u"Organization", true},
                        Case{u"LastName", u"Given Name", true},
                        Case{u"FirstName", u"Family Name", true},
                        Case{u"Category", u"Job Title", true},
                        Case{u"Address", u"Home Street", true},
                        Case{u"Home Address", u"Home Street", true},
                        Case{u"Zip Code", u"Home Postal Code", true},
                        Case{u"City", u"Home City", true},
                        Case{u"LastName", u"FirstName", false},
                        Case{u"Home City", u"Work City", false},
                        Case{u"Cell Phone", u"Mobile Phone", false},
                        Case{u"Email", u"Home Email", false},
                        Case{u"Website", u"Website", false},
                        Case{u"Birthday", u"Anniversary", false}}) {
    // Both labels must exist before FieldsConflict is given their entries.
    const TCatalogueField* a = FindFieldByLabel(c.a);
    const TCatalogueField* b = FindFieldByLabel(c.b);
    ASSERT_TRUE(a && b) << Utf8Of(c.a) << " " << Utf8Of(c.b);
    EXPECT_EQ(FieldsConflict(*a, *b), c.conflict) << Utf8Of(c.a) << " / " << Utf8Of(c.b);
    // Each pair is tested in both orders, so the conflict check must give the same answer either
    // way.
    EXPECT_EQ(FieldsConflict(*b, *a), c.conflict) << Utf8Of(c.b) << " / " << Utf8Of(c.a);
  }
}

}  // namespace
}  // namespace tabulon
