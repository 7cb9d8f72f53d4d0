// A row's cells filling a contact through the fields of the catalogue
// beyond the window's eleven: texts, list items in pair order (several per
// cell in Google's " ::: " form), address groups, dates.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CellDate.h"
#include "app/RowContact.h"
#include "platform/DateTime.h"
#include "platform/LocaleSettings.h"
#include "platform/TextEncoding.h"
#include "vcard/Collections.h"
#include "vcard/Contact.h"

namespace tabulon {
namespace {

// Short form for failure messages and for comparing a report with a UTF-8 literal.
std::string Utf8(std::u16string_view text) { return ToUtf8(text); }

// One data row (grid row 2): each pair's field and its cell, in pair order.
struct TCellPair {
  std::u16string_view Field;
  std::u16string_view Cell;
};

// Pair i goes to grid column i + 1 on row 2 and is paired by its column number as text, then that
// row fills a new contact; reports and the date order are passed through to the reading.
std::unique_ptr<TvContact> Fill(const std::vector<TCellPair>& pairs, std::vector<std::u16string>* reports = nullptr,
               TDateOrder order = TDateOrder::None) {
  TCellGrid grid(UsEnglishLocaleSettings());
  // One column per pair, plus column 0, which no pair uses.
  grid.SetColCount(static_cast<int32_t>(pairs.size()) + 1);
  // Three rows, so that row 2, the data row, exists.
  grid.SetRowCount(3);
  TFieldPairs table(64);
  table.SetDateOrder(order);
  for (size_t i = 0; i < pairs.size(); ++i) {
    const auto column = static_cast<int32_t>(i + 1);
    grid.SetCells(column, 2, pairs[i].Cell);
    // The column is named by its number ("1", "2", …), so no header is needed.
    table.Add(std::u16string(pairs[i].Field), FromUtf8(std::to_string(column)));
  }
  auto contact = std::make_unique<TvContact>();
  FillContactFromRow(grid, 2, table, *contact, reports);
  return contact;
}

// Each text field must land in its own property; " Ann " loses its blanks and the note's CRLF
// splits it into two lines.
TEST(CatalogueRow, TextsFillWhatTheirLabelsSay) {
  const auto c = Fill({{u"Given Name", u" Ann "},
                            {u"Family Name", u"Lee"},
                            {u"Middle Name", u"Marie"},
                            {u"Name Suffix", u"Jr."},
                            {u"Full Name", u"Dr Ann Lee"},
                            {u"Nickname", u"Annie"},
                            {u"Organization", u"Acme"},
                            {u"Department", u"Sales"},
                            {u"Job Title", u"Buyer"},
                            {u"Role", u"Manager"},
                            {u"Note", u"line 1\r\nline 2"}});
  EXPECT_EQ(c->FirstName(), u"Ann");  // no crossing: Given Name is the given name
  EXPECT_EQ(c->LastName(), u"Lee");
  EXPECT_EQ(c->MiddleName(), u"Marie");
  EXPECT_EQ(c->NameSuffix(), u"Jr.");
  EXPECT_EQ(c->FullName(), u"Dr Ann Lee");
  EXPECT_EQ(c->NickName(), u"Annie");
  EXPECT_EQ(c->Company(), u"Acme");
  EXPECT_EQ(c->Department(), u"Sales");
  EXPECT_EQ(c->JobTitle(), u"Buyer");
  EXPECT_EQ(c->Profession(), u"Manager");
  EXPECT_EQ(c->Note().Lines(), (std::vector<std::u16string>{u"line 1", u"line 2"}));
}

TEST(CatalogueRow, ListsTakeSeveralColumnsInPairOrderAndGoogleCells) {
  const auto c = Fill({{u"Work Phone", u"+33 1 44 55 66 77"},
                            {u"Mobile Phone", u"+33 6 12 34 56 78 ::: +33 6 00 00 00 01"},
                            {u"Home Fax", u" "},
                            {u"Work Email", u"a@acme.example"},
                            {u"Home Email", u"a@home.example :::  ::: b@home.example"},
                            {u"Website", u"http://a.example"},
                            {u"Categories", u"Friends, Golf club;Work ::: VIP"},
                            {u"Categories", u"Family"}});
  // Three numbers: one from the work phone and two from the mobile cell split at " ::: "; the fax
  // cell holds only a blank and adds none.
  ASSERT_EQ(c->PhoneNumbers().Count(), 3);
  const TvPhone& work = c->PhoneNumbers().GetItem(0);
  EXPECT_EQ(work.PhoneNumber(), u"+33 1 44 55 66 77");
  EXPECT_EQ(work.PhoneType(), (TvPhoneTypes{ptVoice}));
  EXPECT_EQ(work.FieldType(), ftWork);
  EXPECT_TRUE(work.FieldTypeWritten());
  EXPECT_EQ(c->PhoneNumbers().GetItem(1).PhoneNumber(), u"+33 6 12 34 56 78");
  EXPECT_EQ(c->PhoneNumbers().GetItem(2).PhoneNumber(), u"+33 6 00 00 00 01");
  EXPECT_EQ(c->PhoneNumbers().GetItem(2).PhoneType(), (TvPhoneTypes{ptCell}));
  // The second mobile value is a cell phone, with no field type written.
  EXPECT_FALSE(c->PhoneNumbers().GetItem(2).FieldTypeWritten());
  ASSERT_EQ(c->Emails().Count(), 3);
  EXPECT_EQ(c->Emails().GetEmail(0).EmailType(), ftWork);
  // The blank value between the two " ::: " adds no address, so the second home address is item 2.
  EXPECT_EQ(c->Emails().GetEmail(1).EmailAddress(), u"a@home.example");
  EXPECT_EQ(c->Emails().GetEmail(2).EmailAddress(), u"b@home.example");
  EXPECT_EQ(c->Emails().GetEmail(2).EmailType(), ftHome);
  ASSERT_EQ(c->Websites().Count(), 1);
  EXPECT_EQ(c->Websites().GetItem(0).URLType(), ftOther);
  // Categories split at commas, semicolons and " ::: " and lose their blanks; the second
  // Categories pair's "Family" comes after, in pair order.
  EXPECT_EQ(c->Categories().Lines(),
            (std::vector<std::u16string>{u"Friends", u"Golf club", u"Work", u"VIP", u"Family"}));
}

TEST(CatalogueRow, TheElevensListsAddAnItemPerGoogleValue) {
  const auto c = Fill({{u"Other Phone", u"+33 6 12 34 56 78 ::: +33 1 44 55 66 77"},
                       {u"Cell Phone", u" ::: 06 99"},
                       {u"Email", u"a@x.example ::: b@x.example :::"}});
  // " ::: 06 99" starts with a blank value, which adds nothing, so three numbers in all.
  ASSERT_EQ(c->PhoneNumbers().Count(), 3);
  EXPECT_EQ(c->PhoneNumbers().GetItem(0).PhoneNumber(), u"+33 6 12 34 56 78");
  EXPECT_EQ(c->PhoneNumbers().GetItem(1).PhoneNumber(), u"+33 1 44 55 66 77");
  EXPECT_EQ(c->PhoneNumbers().GetItem(1).PhoneType(), (TvPhoneTypes{ptVoice}));
  EXPECT_EQ(c->PhoneNumbers().GetItem(2).PhoneNumber(), u"06 99");
  EXPECT_EQ(c->PhoneNumbers().GetItem(2).PhoneType(), (TvPhoneTypes{ptCell}));
  // The trailing " :::" adds no empty address, so only two.
  ASSERT_EQ(c->Emails().Count(), 2);
  EXPECT_EQ(c->Emails().GetEmail(1).EmailAddress(), u"b@x.example");
  EXPECT_EQ(c->Emails().GetEmail(1).EmailType(), ftHome);
}

TEST(CatalogueRow, AddressPartsMakeOneAddressPerGroupInTheOrderOfTheirFirstPair) {
  const auto c = Fill({{u"Work City", u"Paris"},
                            {u"Home Street", u"2 Elm St"},
                            {u"Work Street", u"1 rue de la Paix"},
                            {u"Work Extended Address", u"Bat. B"},
                            {u"Work Region", u"IDF"},
                            {u"Work Postal Code", u"75002"},
                            {u"Work Country", u"France"},
                            {u"Home City", u"Springfield"},
                            {u"Other City", u"  "},
                            {u"Other Country", u""}});
  ASSERT_EQ(c->Addresses().Count(), 2);  // the other address is blank: none
  const TvAddress& work = c->Addresses().GetItem(0);
  // Work comes first because its first pair (Work City) comes before Home Street, even though Home
  // Street is listed before Work Street.
  EXPECT_EQ(work.AddressType(), ftWork);
  EXPECT_EQ(work.Street(), u"1 rue de la Paix");
  // The extended address is kept in Number().
  EXPECT_EQ(work.Number(), u"Bat. B");
  EXPECT_EQ(work.City(), u"Paris");
  EXPECT_EQ(work.Region(), u"IDF");
  EXPECT_EQ(work.PostCode(), u"75002");
  EXPECT_EQ(work.Country(), u"France");
  const TvAddress& home = c->Addresses().GetItem(1);
  EXPECT_EQ(home.AddressType(), ftHome);
  EXPECT_EQ(home.Street(), u"2 Elm St");
  EXPECT_EQ(home.City(), u"Springfield");
}

TEST(CatalogueRow, HomePartsCompleteTheWindowsAddress) {
  const auto c = Fill({{u"Address", u"1 Main St"},
                       {u"Home Region", u"IL"},
                       {u"Zip Code", u"62701"},
                       {u"Home Country", u"USA"},
                       {u"City", u"Springfield"},
                       {u"Work City", u"Chicago"}});
  // The home parts fill the address made from the window's Address, Zip Code and City instead of
  // starting a second one; Work City makes the second.
  ASSERT_EQ(c->Addresses().Count(), 2);
  const TvAddress& home = c->Addresses().GetItem(0);
  EXPECT_EQ(home.AddressType(), ftHome);
  EXPECT_EQ(home.Street(), u"1 Main St");
  EXPECT_EQ(home.City(), u"Springfield");
  EXPECT_EQ(home.PostCode(), u"62701");
  EXPECT_EQ(home.Region(), u"IL");
  EXPECT_EQ(home.Country(), u"USA");
  EXPECT_EQ(c->Addresses().GetItem(1).City(), u"Chicago");
  // Without a window address to complete, the home parts make their own.
  const auto alone = Fill({{u"Address", u" "}, {u"Home Region", u"IL"}});
  // The window address is blank, so Home Region makes the only address.
  ASSERT_EQ(alone->Addresses().Count(), 1);
  EXPECT_EQ(alone->Addresses().GetItem(0).Region(), u"IL");
}

TEST(CatalogueRow, AWholeAddressIsKeptWholeInTheStreet) {
  const auto c = Fill({{u"Other Address", u"12 High St\r\nLondon W1\r\nUK"}});
  ASSERT_EQ(c->Addresses().Count(), 1);
  EXPECT_EQ(c->Addresses().GetItem(0).AddressType(), ftOther);
  // The whole text stays in Street with CRLF turned to LF; City stays empty since nothing splits
  // it.
  EXPECT_EQ(c->Addresses().GetItem(0).Street(), u"12 High St\nLondon W1\nUK");
  EXPECT_EQ(c->Addresses().GetItem(0).City(), u"");
}

TEST(CatalogueRow, DatesFillTheContactOrAreReported) {
  std::vector<std::u16string> reports;
  // A French month name is read without a date order; "--06-16" has no year, kept as year 0.
  auto c = Fill({{u"Birthday", u"5 mars 1975"}, {u"Anniversary", u"--06-16"}}, &reports);
  EXPECT_EQ(c->BirthDate(), (TvDate{1975, 3, 5}));
  EXPECT_EQ(c->Anniversary(), (TvDate{0, 6, 16}));
  EXPECT_TRUE(reports.empty());

  // Numbers in an unknown order: no birthday and one report that names the row, column, field and
  // option.
  c = Fill({{u"Birthday", u"03/05/1975"}}, &reports);
  EXPECT_TRUE(c->BirthDate().Empty());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(Utf8(reports[0]),
            "Row 2, column 1 (Birthday): \"03/05/1975\" is a date in numbers whose order is not known: "
            "name it with --date-order DMY, MDY or YMD; no birthday written.");

  // The reports of the last call must not count in the next.
  reports.clear();
  // With MDY named, the same text reads as 5 March.
  c = Fill({{u"Birthday", u"03/05/1975"}}, &reports, TDateOrder::MDY);
  EXPECT_EQ(c->BirthDate(), (TvDate{1975, 3, 5}));
  EXPECT_TRUE(reports.empty());
}

TEST(CatalogueRow, ADateValueOfTheSheetIsReadWhateverItsText) {
  TCellGrid grid(UsEnglishLocaleSettings());
  grid.SetColCount(2);
  grid.SetRowCount(3);
  TDateTime day = 0;
  // The test stops if the date cannot be encoded.
  ASSERT_TRUE(TryEncodeDate(1975, 3, 5, day));
  // The grid holds days since 30 December 1899 for both of a workbook's
  // date systems (the import adds 1,462 to a 1904 workbook's), so a date
  // shown in any format reads the same.
  grid.SetCells(1, 2, u"Mar-75");
  // The cell shows "Mar-75" but holds a date value, and the value is what is read.
  grid.SetCellValue(1, 2, TSheetValueKind::Date, day);
  EXPECT_EQ(ReadCellDate(grid, 1, 2, TDateOrder::None).Date, (TvDate{1975, 3, 5}));
  // A number that is no date is read as its text.
  grid.SetCells(1, 2, u"27458");
  // The same number as a plain number is no date, and its text "27458" reads as no date either.
  grid.SetCellValue(1, 2, TSheetValueKind::Number, day);
  EXPECT_FALSE(ReadCellDate(grid, 1, 2, TDateOrder::None).Date);
}

struct TDateCase {
  std::u16string_view Text;
  TDateOrder Order;
  // An empty Want means the text must give no date and a problem.
  TvDate Want;  // Empty(): no date, and a problem said
};

TEST(CellDate, TextsReadAsDates) {
  using O = TDateOrder;
  // Cases cover ISO forms, full and basic, with a time or no year; month names in several
  // languages, short, with ordinals or spelled without accents; numbers only with an order; and
  // texts that must fail.
  const TDateCase cases[] = {
      {u"1975-03-05", O::None, {1975, 3, 5}},
      {u"19750305", O::None, {1975, 3, 5}},
      {u"1975-03-05T10:00:00", O::None, {1975, 3, 5}},
      {u"--03-05", O::None, {0, 3, 5}},
      {u"--0229", O::None, {0, 2, 29}},
      {u"March 5, 1975", O::None, {1975, 3, 5}},
      {u"5th of March 1975", O::None, {1975, 3, 5}},
      {u"5 Mar", O::None, {0, 3, 5}},
      {u"1er janvier 2000", O::None, {2000, 1, 1}},
      {u"5 février 1975", O::None, {1975, 2, 5}},
      {u"5. März 1975", O::None, {1975, 3, 5}},
      {u"5. Maerz 1975", O::None, {1975, 3, 5}},
      {u"5 de marzo de 1975", O::None, {1975, 3, 5}},
      {u"5 settembre 1975", O::None, {1975, 9, 5}},
      {u"5 de março de 1975", O::None, {1975, 3, 5}},
      {u"5 maart 1975", O::None, {1975, 3, 5}},
      {u"05 okt. 1975", O::None, {1975, 10, 5}},
      {u"03/05/1975", O::DMY, {1975, 5, 3}},
      {u"03/05/1975", O::MDY, {1975, 3, 5}},
      {u"1975.03.05", O::YMD, {1975, 3, 5}},
      {u"03/05", O::DMY, {0, 5, 3}},
      {u"03/05/1975", O::None, {}},
      {u"03/05/75", O::DMY, {}},     // no year of four digits
      {u"31/02/1975", O::DMY, {}},   // no such day
      {u"1975-13-01", O::None, {}},
      {u"Ann", O::None, {}},
      {u"5 Ma 1975", O::None, {}},   // too short a name to say which month
      {u"Mars 5 Juin", O::None, {}}, // two months
      {u"12345", O::None, {}},
  };
  // A failing case checks only that a problem is given; a passing one must give exactly the wanted
  // date.
  for (const TDateCase& c : cases) {
    const TCellDate got = ReadDateText(c.Text, c.Order);
    if (c.Want.Empty()) {
      EXPECT_FALSE(got.Date) << Utf8(c.Text);
      EXPECT_FALSE(got.Problem.empty()) << Utf8(c.Text);
    } else {
      ASSERT_TRUE(got.Date) << Utf8(c.Text) << ": " << Utf8(got.Problem);
      EXPECT_EQ(*got.Date, c.Want) << Utf8(c.Text);
    }
  }
  // A blank cell gives neither a date nor a problem, unlike unreadable text.
  EXPECT_FALSE(ReadDateText(u"  ", TDateOrder::None).Date);
  EXPECT_TRUE(ReadDateText(u"  ", TDateOrder::None).Problem.empty());  // blank: nothing to say
}

}  // namespace
}  // namespace tabulon
