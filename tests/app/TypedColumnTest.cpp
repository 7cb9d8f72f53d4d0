// Phones, e-mails and addresses whose type is written in words in a
// column beside them, as Google's export has it ("Phone 1 - Label":
// "* Mobile"): the words of the seven languages, and what a row makes of
// them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/RowContact.h"
#include "app/TypeWords.h"
#include "platform/LocaleSettings.h"
#include "platform/TextEncoding.h"
#include "vcard/Collections.h"
#include "vcard/Contact.h"

namespace tabulon {
namespace {

// One label and what ReadTypeWords is expected to make of it: whether its words name a type,
// whether a star marks it preferred, the place it names and the phone kinds it names.
struct TWordsCase {
  std::u16string_view Label;
  bool Known;
  bool Preferred;
  // Left empty when the label names no place, as "Mobile" or "Pager" do, where Kinds carries the
  // whole meaning.
  std::optional<TvFieldType> Place;
  TvPhoneTypes Kinds;
};

// A star counts even when the rest is no known label: "* Work (old)" and "*" alone are preferred
// but not known, and spaces before the star are skipped, as in "  *Work".
TEST(TypeWords, LabelsOfTheSevenLanguagesAndGoogles) {
  const TWordsCase cases[] = {
      {u"Mobile", true, false, std::nullopt, {ptCell}},
      {u"* Mobile", true, true, std::nullopt, {ptCell}},
      {u"  *Work", true, true, ftWork, {}},
      {u"Home Fax", true, false, ftHome, {ptFax}},
      {u"Work Fax", true, false, ftWork, {ptFax}},
      {u"Pager", true, false, std::nullopt, {ptPager}},
      {u"Other", true, false, ftOther, {}},
      {u"Main", true, false, std::nullopt, {ptVoice}},
      {u"Portable", true, false, std::nullopt, {ptCell}},
      {u"Téléphone (bureau)", true, false, ftWork, {}},
      {u"DOMICILE", true, false, ftHome, {}},
      {u"Fax geschäftlich", true, false, ftWork, {ptFax}},
      {u"Privat", true, false, ftHome, {}},
      {u"Handy", true, false, std::nullopt, {ptCell}},
      {u"Móvil", true, false, std::nullopt, {ptCell}},
      {u"Trabajo", true, false, ftWork, {}},
      {u"Cellulare", true, false, std::nullopt, {ptCell}},
      {u"Ufficio", true, false, ftWork, {}},
      {u"Telemóvel", true, false, std::nullopt, {ptCell}},
      {u"Residencial", true, false, ftHome, {}},
      {u"Mobiel", true, false, std::nullopt, {ptCell}},
      {u"Thuis", true, false, ftHome, {}},
      {u"Werk", true, false, ftWork, {}},
      // A custom label names no type, even with a known word in it.
      {u"Grandma's", false, false, std::nullopt, {}},
      {u"* Work (old)", false, true, std::nullopt, {}},
      {u"Phone", false, false, std::nullopt, {}},
      {u"", false, false, std::nullopt, {}},
      {u"*", false, true, std::nullopt, {}},
  };
  for (const TWordsCase& c : cases) {
    // The label in UTF-8 names the case that failed, since every case runs through the same four
    // checks.
    SCOPED_TRACE(ToUtf8(c.Label));
    const TTypeWords words = ReadTypeWords(c.Label);
    EXPECT_EQ(words.Known, c.Known);
    EXPECT_EQ(words.Preferred, c.Preferred);
    EXPECT_EQ(words.Place, c.Place);
    EXPECT_EQ(words.Kinds, c.Kinds);
  }
}

// A single 100000-letter word and thirty repeats of the known word "Work" are both no label, so
// length alone rules a text out even when each word is known.
TEST(TypeWords, AVeryLongTextIsNoLabel) {
  EXPECT_FALSE(ReadTypeWords(std::u16string(100000, u'a')).Known);
  std::u16string works;
  for (int i = 0; i < 30; ++i) works += u"Work ";
  EXPECT_FALSE(ReadTypeWords(works).Known);
}

// Grid row 2 of columns 1.. holding `cells`; the pairs (field, value
// column, type column or 0) in order.
struct TTypedPair {
  std::u16string_view Field;
  int32_t Column;
  int32_t TypeColumn;
};

// Builds one data row: cells[i] lands in column i+1 of row 2, so the column numbers in `pairs`
// count from 1 in `cells`. Each column number is passed as its decimal text, "2" for 2. A pair
// whose type column is 0 gets no type column.
std::unique_ptr<TvContact> Fill(const std::vector<std::u16string_view>& cells, const std::vector<TTypedPair>& pairs) {
  TCellGrid grid(UsEnglishLocaleSettings());
  // Column 0 holds no cell, so 8 cells need 9 columns.
  grid.SetColCount(static_cast<int32_t>(cells.size()) + 1);
  grid.SetRowCount(3);
  for (size_t i = 0; i < cells.size(); ++i) grid.SetCells(static_cast<int32_t>(i + 1), 2, cells[i]);
  TFieldPairs table(64);
  for (const TTypedPair& pair : pairs) {
    const std::u16string column = FromUtf8(std::to_string(pair.Column));
    // The EXPECT turns a rejected pair into a failure rather than a value silently missing from
    // the contact.
    EXPECT_TRUE(table.Add(std::u16string(pair.Field), column));
    if (pair.TypeColumn > 0) {
      EXPECT_TRUE(table.SetTypeColumn(column, FromUtf8(std::to_string(pair.TypeColumn))));
    }
  }
  auto contact = std::make_unique<TvContact>();
  FillContactFromRow(grid, 2, table, *contact);
  return contact;
}

TEST(TypedColumns, APhonesLabelSetsItsTypeAndAStarMakesItPreferred) {
  // Column 2 holds two numbers split at ":::", so four cells give five phones, listed in the order
  // of the pairs: two Other Phone, then Work, Mobile and Cell.
  const auto c = Fill({u"* Mobile", u"06 12 ::: 01 44", u"Work Fax", u"09 99", u"Grandma's", u"05 55", u"Work", u"07"},
                      {{u"Other Phone", 2, 1}, {u"Work Phone", 4, 3}, {u"Mobile Phone", 6, 5}, {u"Cell Phone", 8, 7}});
  ASSERT_EQ(c->PhoneNumbers().Count(), 5);
  const TvPhone& mobile = c->PhoneNumbers().GetItem(0);
  EXPECT_EQ(mobile.PhoneNumber(), u"06 12");
  EXPECT_EQ(mobile.PhoneType(), (TvPhoneTypes{ptCell}));
  EXPECT_TRUE(mobile.Preferred());
  // "* Mobile" names a kind but no place, so no place is written from the label.
  EXPECT_FALSE(mobile.FieldTypeWritten());
  // One label for both values of the cell.
  EXPECT_EQ(c->PhoneNumbers().GetItem(1).PhoneType(), (TvPhoneTypes{ptCell}));
  const TvPhone& fax = c->PhoneNumbers().GetItem(2);
  EXPECT_EQ(fax.PhoneType(), (TvPhoneTypes{ptFax}));
  EXPECT_EQ(fax.FieldType(), ftWork);
  EXPECT_TRUE(fax.FieldTypeWritten());
  EXPECT_FALSE(fax.Preferred());
  // A custom label leaves the field's own type.
  const TvPhone& custom = c->PhoneNumbers().GetItem(3);
  // "Grandma's" is not known, so the Mobile Phone field's own cell kind and other place stay.
  EXPECT_EQ(custom.PhoneType(), (TvPhoneTypes{ptCell}));
  EXPECT_EQ(custom.FieldType(), ftOther);
  EXPECT_FALSE(custom.FieldTypeWritten());
  const TvPhone& work = c->PhoneNumbers().GetItem(4);
  // A known label's kinds replace the field's: "Work" names none, and the phone becomes a voice
  // number rather than the Cell Phone field's cell.
  EXPECT_EQ(work.PhoneType(), (TvPhoneTypes{ptVoice}));
  EXPECT_EQ(work.FieldType(), ftWork);
  EXPECT_TRUE(work.FieldTypeWritten());
}

TEST(TypedColumns, GoogleLabelsPerValue) {
  // The labels split at ":::" like the values: 06 takes "* Mobile", 01 takes "Work", and 02, with
  // no label of its own, takes the last one.
  const auto c = Fill({u"* Mobile ::: Work", u"06 ::: 01 ::: 02"}, {{u"Other Phone", 2, 1}});
  ASSERT_EQ(c->PhoneNumbers().Count(), 3);
  EXPECT_EQ(c->PhoneNumbers().GetItem(0).PhoneType(), (TvPhoneTypes{ptCell}));
  EXPECT_TRUE(c->PhoneNumbers().GetItem(0).Preferred());
  EXPECT_EQ(c->PhoneNumbers().GetItem(1).FieldType(), ftWork);
  EXPECT_FALSE(c->PhoneNumbers().GetItem(1).Preferred());
  // The last label goes on.
  EXPECT_EQ(c->PhoneNumbers().GetItem(2).FieldType(), ftWork);
}

TEST(TypedColumns, EmailsAndAddressesTakeThePlaceOfTheirLabel) {
  // Column 5 is the type column of both Work Street and Work City, so the one address takes Home
  // from it. Column 8 is blank.
  const auto c = Fill({u"* Work", u"a@acme.example", u"Mobile", u"b@x.example", u"Home", u"1 rue Haute", u"Paris",
                       u"", u"c@x.example"},
                      {{u"Other Email", 2, 1},
                       {u"Email", 4, 3},
                       {u"Work Street", 6, 5},
                       {u"Work City", 7, 5},
                       {u"Home Email", 9, 8}});
  ASSERT_EQ(c->Emails().Count(), 3);
  EXPECT_EQ(c->Emails().GetEmail(0).EmailType(), ftWork);
  EXPECT_TRUE(c->Emails().GetEmail(0).Preferred());
  // A phone's kind says nothing of an e-mail.
  EXPECT_EQ(c->Emails().GetEmail(1).EmailType(), ftHome);
  // A blank label neither.
  EXPECT_EQ(c->Emails().GetEmail(2).EmailType(), ftHome);
  ASSERT_EQ(c->Addresses().Count(), 1);
  EXPECT_EQ(c->Addresses().GetItem(0).AddressType(), ftHome);
  EXPECT_EQ(c->Addresses().GetItem(0).City(), u"Paris");
}

TEST(TypedColumns, OnlyPhonesEmailsAndAddressPartsTakeATypeColumn) {
  // Only Home City, an address part, accepts a type column; Note and Website are refused, and so
  // is "9", a column no pair uses.
  TFieldPairs table(8);
  table.Add(u"Note", u"1");
  table.Add(u"Website", u"2");
  table.Add(u"Home City", u"3");
  EXPECT_FALSE(table.SetTypeColumn(u"1", u"4"));
  EXPECT_FALSE(table.SetTypeColumn(u"2", u"4"));
  EXPECT_FALSE(table.SetTypeColumn(u"9", u"4"));
  EXPECT_TRUE(table.SetTypeColumn(u"3", u"4"));
  // Index 2 is the third pair added, Home City, which now holds the type column's text; the others
  // keep none.
  EXPECT_EQ(table[2].TypeColumn, u"4");
  EXPECT_TRUE(table[0].TypeColumn.empty());
}

TEST(TypedColumns, ATypeColumnOutsideTheGridReadsAsNoLabel) {
  TCellGrid grid(UsEnglishLocaleSettings());
  grid.SetColCount(2);
  grid.SetRowCount(3);
  grid.SetCells(1, 2, u"06");
  TFieldPairs table(4);
  table.Add(u"Mobile Phone", u"1");
  // The table accepts column 99999 though the grid has only columns 0 and 1.
  ASSERT_TRUE(table.SetTypeColumn(u"1", u"99999"));
  TvContact contact;
  FillContactFromRow(grid, 2, table, contact);
  ASSERT_EQ(contact.PhoneNumbers().Count(), 1);
  // Read from outside the grid, the type column gives no label, so the field's own cell kind
  // stays.
  EXPECT_EQ(contact.PhoneNumbers().GetItem(0).PhoneType(), (TvPhoneTypes{ptCell}));
}

}  // namespace
}  // namespace tabulon
