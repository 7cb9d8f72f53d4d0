// How one row's cells become a contact's values: trimmed, line breaks as
// LF, and a phone, e-mail or address only where its cells hold something.
#include <gtest/gtest.h>

#include "app/RowContact.h"
#include "platform/LocaleSettings.h"
#include "platform/TextEncoding.h"
#include "vcard/Contact.h"

namespace tabulon {
namespace {

// Columns of the one data row (grid row 2), in pair order.
const std::u16string_view kFields[] = {u"LastName", u"Company",  u"Cell Phone", u"Email",
                                       u"Address",  u"Zip Code", u"City"};

// One row's cells in the order of kFields, so member k lands in grid column k+1.
struct TRow {
  std::u16string Name, Company, Phone, Email, Street, Zip, City;
};

class RowContactTest : public ::testing::Test {
 protected:
  // Column c (1 to 7) is paired with kFields[c-1], the column given as its decimal number, e.g.
  // "Email" with "4"; eight columns and three rows leave room for columns 1 to 7 and data row 2.
  RowContactTest() : FGrid(UsEnglishLocaleSettings()) {
    FGrid.SetColCount(8);
    FGrid.SetRowCount(3);
    for (int32_t c = 1; c <= 7; ++c) {
      FPairs.Add(std::u16string(kFields[c - 1]), FromUtf8(std::to_string(c)));
    }
  }
  // Writes the row's values into grid row 2, column by column, then fills FContact from that row;
  // FContact is not reset here, so items from an earlier call stay.
  void Fill(const TRow& row) {
    const std::u16string* cells[] = {&row.Name,   &row.Company, &row.Phone, &row.Email,
                                     &row.Street, &row.Zip,     &row.City};
    for (int32_t c = 1; c <= 7; ++c) FGrid.SetCells(c, 2, *cells[c - 1]);
    FillContactFromRow(FGrid, 2, FPairs, FContact);
  }

  TCellGrid FGrid;
  TFieldPairs FPairs;
  TvContact FContact;
};

TEST_F(RowContactTest, ValuesAreTrimmedAndLineBreaksBecomeLf) {
  // The leading non-breaking and ideographic spaces and the trailing U+2028 are trimmed away; CR
  // LF, lone CR and LF all end as LF.
  Fill({u" \u00A0Zo\u00EB\u3000", u"A\r\nB\rC\nD", u"\t06 12 ", u" z@x.org\r\n",
        u"1 rue A\r\nB\u00E2t B", u" 75001", u"Paris\u2028"});
  EXPECT_EQ(FContact.FirstName(), u"Zo\u00EB");
  EXPECT_EQ(FContact.Company(), u"A\nB\nC\nD");
  EXPECT_EQ(FContact.PhoneNumbers().GetItem(0).PhoneNumber(), u"06 12");
  // A number from the "Cell Phone" column comes out typed home and not preferred.
  EXPECT_EQ(FContact.PhoneNumbers().GetItem(0).FieldType(), ftHome);
  EXPECT_FALSE(FContact.PhoneNumbers().GetItem(0).Preferred());
  EXPECT_EQ(FContact.Emails().GetEmail(0).EmailAddress(), u"z@x.org");
  const TvAddress& address = FContact.Addresses().GetItem(0);
  EXPECT_EQ(address.Street(), u"1 rue A\nB\u00E2t B");
  EXPECT_EQ(address.PostCode(), u"75001");
  EXPECT_EQ(address.City(), u"Paris");
}

TEST_F(RowContactTest, BlankCellsAddNoItem) {
  struct TCase {
    TRow Row;
    int Phones, Emails, Addresses;
  };
  const TCase cases[] = {
      {{u"Ann", u"", u"", u"", u"", u"", u""}, 0, 0, 0},
      {{u"Ann", u"", u" \t", u"\u00A0", u"  ", u"\r\n", u"\u3000"}, 0, 0, 0},
      {{u"Ann", u"", u"06", u"a@x.org", u"1 rue A", u"", u""}, 1, 1, 1},
      // No street, but a zip code or a city: still where the person lives.
      {{u"Ann", u"", u"", u"", u"", u"75001", u""}, 0, 0, 1},
      {{u"Ann", u"", u"", u"", u" ", u"", u"Paris"}, 0, 0, 1},
  };
  for (const TCase& c : cases) {
    // Clearing first keeps each case's counts from adding to those of the cases before it.
    FContact.PhoneNumbers().Clear();
    FContact.Emails().Clear();
    FContact.Addresses().Clear();
    Fill(c.Row);
    // Joined with "|" so that a failing case shows which blank or filled cells it held.
    const std::string row = ToUtf8(c.Row.Phone + u"|" + c.Row.Email + u"|" + c.Row.Street + u"|" +
                                   c.Row.Zip + u"|" + c.Row.City);
    EXPECT_EQ(FContact.PhoneNumbers().Count(), c.Phones) << row;
    EXPECT_EQ(FContact.Emails().Count(), c.Emails) << row;
    EXPECT_EQ(FContact.Addresses().Count(), c.Addresses) << row;
  }
  // The last case's address stays after the loop: its blank street is empty beside the city.
  EXPECT_EQ(FContact.Addresses().GetItem(0).Street(), u"");
  EXPECT_EQ(FContact.Addresses().GetItem(0).City(), u"Paris");
}

}  // namespace
}  // namespace tabulon
