// Automatic pairing: which field each header of the sheets users bring
// names, and what is left when a header or a field is ambiguous.
#include "app/HeaderNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/LocaleSettings.h"
#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

// "" for a header that names nothing, "left" for one left on purpose,
// "a|b" for one naming two fields, else the field's id.
std::string Outcome(std::u16string_view header) {
  // Turns MatchHeader's result into the string form used by kHeaders, so each table row can be
  // checked with one string comparison.
  const THeaderMatch match = MatchHeader(header);
  switch (match.Kind) {
    case THeaderMatchKind::None: return "";
    case THeaderMatchKind::Left: return "left";
    // Field comes before Other, so the order inside an "a|b" outcome is the order MatchHeader
    // reports. "Title" must give name_prefix first and job_title second, and swapping them in the
    // table fails that row.
    case THeaderMatchKind::Both: return std::string(match.Field->Id) + "|" + std::string(match.Other->Id);
    case THeaderMatchKind::Field: return std::string(match.Field->Id);
  }
  // Reached only if Kind holds none of the four handled values. No row of kHeaders expects "?", so
  // such a result fails the test instead of passing silently.
  return "?";
}

// One row of the table: a header as users write it and its expected outcome in Outcome's encoding.
// Both members are views of literals, which lets kHeaders be constexpr.
struct Case {
  std::u16string_view header;
  std::string_view outcome;
};

// The header rows of real exports and of sheets made by hand, the way
// users write them; the script keeping this list is the test.
constexpr Case kHeaders[] = {
    // Google, current format.
    {u"First Name", "given_name"}, {u"Middle Name", "middle_name"}, {u"Last Name", "family_name"},
    {u"Phonetic First Name", ""}, {u"Name Prefix", "name_prefix"}, {u"Name Suffix", "name_suffix"},
    {u"Nickname", "nickname"}, {u"File As", ""}, {u"Organization Name", "organization"},
    {u"Organization Title", "job_title"}, {u"Organization Department", "department"},
    {u"Birthday", "birthday"}, {u"Notes", "note"}, {u"Photo", "left"}, {u"Labels", "left"},
    {u"E-mail 1 - Label", "left"}, {u"E-mail 1 - Value", "other_email"}, {u"E-mail 2 - Value", "other_email"},
    {u"Phone 1 - Label", "left"}, {u"Phone 1 - Value", "other_phone"}, {u"Phone 3 - Value", "other_phone"},
    {u"Address 1 - Label", "left"}, {u"Address 1 - Formatted", "left"}, {u"Address 1 - Street", "other_street"},
    {u"Address 1 - City", "other_city"}, {u"Address 1 - PO Box", ""}, {u"Address 1 - Region", "other_region"},
    {u"Address 1 - Postal Code", "other_postal_code"}, {u"Address 1 - Country", "other_country"},
    {u"Address 1 - Extended Address", "other_extended_address"}, {u"Website 1 - Label", "left"},
    {u"Website 1 - Value", "website"},
    // Google, older format.
    {u"Name", "full_name"}, {u"Given Name", "given_name"}, {u"Additional Name", "middle_name"},
    {u"Family Name", "family_name"}, {u"Given Name Yomi", ""}, {u"Group Membership", "left"},
    {u"E-mail 1 - Type", "left"}, {u"Phone 1 - Type", "left"}, {u"Address 1 - Type", "left"},
    {u"Organization 1 - Type", "left"}, {u"Organization 1 - Name", "organization"},
    {u"Organization 1 - Title", "job_title"}, {u"Organization 1 - Department", "department"},
    {u"Website 1 - Type", "left"},
    // Outlook, English.
    {u"Title", "name_prefix|job_title"}, {u"Suffix", "name_suffix"}, {u"Company", "organization"},
    {u"Department", "department"}, {u"Job Title", "job_title"}, {u"Business Street", "work_street"},
    {u"Business Street 2", "left"}, {u"Business Street 3", "left"}, {u"Business City", "work_city"},
    {u"Business State", "work_region"}, {u"Business Postal Code", "work_postal_code"},
    {u"Business Country/Region", "work_country"}, {u"Home Street", "home_street"}, {u"Home Street 2", "left"},
    {u"Home City", "home_city"}, {u"Home State", "home_region"}, {u"Home Postal Code", "home_postal_code"},
    {u"Home Country/Region", "home_country"}, {u"Other Street", "other_street"}, {u"Business Fax", "work_fax"},
    {u"Business Phone", "work_phone"}, {u"Business Phone 2", "work_phone"}, {u"Home Fax", "home_fax"},
    {u"Home Phone", "home_phone"}, {u"Home Phone 2", "home_phone"}, {u"Mobile Phone", "mobile_phone"},
    {u"Other Phone", "other_phone"}, {u"Pager", "pager"}, {u"Anniversary", "anniversary"},
    {u"Categories", "categories"}, {u"E-mail Address", "other_email"}, {u"E-mail 3 Address", "other_email"},
    {u"Web Page", "website"}, {u"Gender", ""}, {u"Car Phone", ""},
    // Outlook, French and German.
    {u"Prénom", "given_name"}, {u"Nom", "family_name"}, {u"Société", "organization"},
    {u"Téléphone mobile", "mobile_phone"}, {u"Adresse de messagerie", "other_email"},
    {u"Adresse de messagerie 2", "other_email"}, {u"Rue (bureau)", "work_street"},
    {u"Rue (bureau) 2", "left"}, {u"Téléphone (domicile)", "home_phone"}, {u"Anniversaire", "birthday"},
    {u"Pays/Région (domicile)", "home_country"}, {u"Vorname", "given_name"}, {u"Nachname", "family_name"},
    {u"Firma", "organization"}, {u"Mobiltelefon", "mobile_phone"}, {u"E-Mail-Adresse", "other_email"},
    {u"E-Mail 2: Adresse", "other_email"}, {u"Geschäftlich Straße", "work_street"},
    {u"Straße geschäftlich", "work_street"}, {u"Postleitzahl privat", "home_postal_code"},
    {u"Geburtstag", "birthday"}, {u"Jahrestag", "anniversary"}, {u"Kategorien", "categories"},
    // Thunderbird.
    {u"Display Name", "full_name"}, {u"Primary Email", "other_email"}, {u"Secondary Email", "other_email"},
    {u"Work Phone", "work_phone"}, {u"Fax Number", "home_fax|work_fax"}, {u"Pager Number", "pager"},
    {u"Mobile Number", "mobile_phone"}, {u"Home Address", "home_address"}, {u"Home Address 2", "left"},
    {u"Home ZipCode", "home_postal_code"}, {u"Home Country", "home_country"}, {u"Work Address", "work_address"},
    {u"Work Address 2", "left"}, {u"Organization", "organization"}, {u"Web Page 1", "website"},
    {u"Web Page 2", "website"}, {u"Birth Year", "left"}, {u"Birth Month", "left"}, {u"Birth Day", "left"},
    // Made by hand in the seven languages; the window's own names.
    {u"E-mail", "other_email"}, {u"Phone", "other_phone"}, {u"Zip Code", "other_postal_code"},
    {u"LastName", "family_name"}, {u"FirstName", "given_name"}, {u"Category", "categories"},
    {u"Cell Phone", "mobile_phone"}, {u"Date of Birth", "birthday"}, {u"Courriel", "other_email"},
    {u"Code postal", "other_postal_code"}, {u"Ville", "other_city"}, {u"Straße", "other_street"},
    {u"PLZ", "other_postal_code"}, {u"Handy", "mobile_phone"}, {u"Apellidos", "family_name"},
    {u"Correo electrónico", "other_email"}, {u"Teléfono móvil", "mobile_phone"},
    {u"Fecha de nacimiento", "birthday"}, {u"Cognome", "family_name"}, {u"Cellulare", "mobile_phone"},
    {u"Città", "other_city"}, {u"CAP", "other_postal_code"}, {u"Sobrenome", "family_name"},
    {u"Data de nascimento", "birthday"}, {u"Telemóvel", "mobile_phone"}, {u"Achternaam", "family_name"},
    {u"Voornaam", "given_name"}, {u"Woonplaats", "other_city"}, {u"Postcode", "other_postal_code"},
    // Words that mean two fields, by language.
    {u"Aniversário", "birthday|anniversary"}, {u"Apelido", "family_name|nickname"}, {u"Fax", "home_fax|work_fax"},
    {u"Titre", "name_prefix|job_title"},
    // Case, accents, blanks and punctuation do not matter; other words do.
    {u"  TÉLÉPHONE MOBILE ", "mobile_phone"}, {u"telephone-mobile", "mobile_phone"},
    {u"first_name", "given_name"}, {u"STRASSE", "other_street"}, {u"e.mail", "other_email"},
    {u"Téle\u0301phone mobile", "mobile_phone"}, {u"First Name of child", ""}, {u"", ""}, {u" - ", ""},
};

// Checks every row. The header is streamed as UTF-8 with each failure so the failing row can be
// found in the long list.
TEST(HeaderNames, EachHeaderNamesItsFieldOrIsLeft) {
  for (const Case& c : kHeaders) EXPECT_EQ(Outcome(c.header), c.outcome) << ToUtf8(c.header);
}

// HeaderKey lowercases, drops accents, turns hyphens and other punctuation into blanks and, by
// default, removes numbers. So "E-mail 2 - Value" becomes "e mail value", with the " 2 " and " - "
// each collapsing to one blank.
TEST(HeaderNames, KeysFoldCaseAccentsPunctuationAndNumbers) {
  EXPECT_EQ(ToUtf8(HeaderKey(u"E-mail 2 - Value")), "e mail value");
  // With the second argument true the item number stays, giving "e mail 2 value", so numbered
  // items keep distinct keys.
  EXPECT_EQ(ToUtf8(HeaderKey(u"E-mail 2 - Value", true)), "e mail 2 value");
  // Different spellings give equal keys: "Région" loses its accent and "/", "(" and ")" become
  // blanks, so both sides reduce to the same words in the same order.
  EXPECT_EQ(HeaderKey(u"Pays/Région (domicile)"), HeaderKey(u"PAYS REGION DOMICILE"));
}

// A hundred thousand letters followed by a real field name must still match nothing. The extra
// word makes it an unknown header, as with "First Name of child" in the table, and the call has to
// finish on such input.
TEST(HeaderNames, AVeryLongHeaderNamesNothing) {
  EXPECT_EQ(Outcome(std::u16string(100000, u'a') + u" Birthday"), "");
}

// Builds a grid with US English locale settings and fills only its header row, so AutoPair can be
// run on headers alone.
class AutoPairTest : public ::testing::Test {
 protected:
  AutoPairTest() : FGrid(UsEnglishLocaleSettings()) {}
  // Writes the headers into row 1, one per column starting at column 1. Column 0 is left out,
  // which is why the column count is one more than the header count and why the expected column
  // numbers below count from 1.
  void Headers(std::vector<std::u16string_view> headers) {
    FGrid.SetColCount(static_cast<int32_t>(headers.size()) + 1);
    // Three rows leave room below the header row. Nothing is written under the headers.
    FGrid.SetRowCount(3);
    for (size_t i = 0; i < headers.size(); ++i) FGrid.SetCells(static_cast<int32_t>(i) + 1, 1, headers[i]);
  }
  // Converts the report lines to UTF-8 so they compare against the narrow literals below.
  std::vector<std::string> Lines(const TAutoPairing& pairing) {
    std::vector<std::string> lines;
    for (const std::u16string& line : pairing.Lines) lines.push_back(ToUtf8(line));
    return lines;
  }
  TCellGrid FGrid;
};

TEST_F(AutoPairTest, PairsWhatIsPlainAndSaysWhatItLeft) {
  Headers({u"Vorname", u"Title", u"Phone 1 - Label", u"Phone 1 - Value", u"Gender", u"Birthday", u"", u"Mobile",
           u"Phone 2 - Value", u"Geburtstag"});
  // TFieldPairs(20) gets nothing added, so every pair here comes from the headers. Ten columns
  // yield four pairs, on columns 1, 4, 8 and 9 in column order. Column 3 becomes a type column,
  // and columns 2, 5, 6, 7 and 10 pair nothing.
  const TAutoPairing pairing = AutoPair(FGrid, TFieldPairs(20));
  ASSERT_EQ(pairing.Pairs.size(), 4u);
  EXPECT_EQ(pairing.Pairs[0].Column, 1);
  EXPECT_EQ(pairing.Pairs[0].Field->Id, "given_name");
  EXPECT_EQ(pairing.Pairs[1].Field->Id, "other_phone");
  EXPECT_EQ(pairing.Pairs[2].Field->Id, "mobile_phone");
  EXPECT_EQ(pairing.Pairs[3].Column, 9);  // a list takes both phone columns
  EXPECT_EQ(pairing.Pairs[3].Field->Id, "other_phone");
  // Google's label types the phone of its own number only.
  EXPECT_EQ(pairing.Pairs[1].TypeColumn, 3);
  EXPECT_EQ(pairing.Pairs[3].TypeColumn, 0);
  EXPECT_EQ(pairing.Pairs[2].TypeColumn, 0);
  // There is one line per non-empty header, in column order. The empty header of column 7 gets no
  // line, and the two Birthday columns share one line placed at the first of them, column 6, so
  // column 10 has no line of its own.
  EXPECT_EQ(Lines(pairing),
            (std::vector<std::string>{
                "Paired column 1 \"Vorname\" with Given Name",
                "Left column 2 \"Title\": matches both Name Prefix and Job Title",
                "Paired column 3 \"Phone 1 - Label\" as the type of column 4",
                "Paired column 4 \"Phone 1 - Value\" with Other Phone, typed by column 3",
                "Left column 5 \"Gender\": matches no field",
                "Left column 6 \"Birthday\" and column 10 \"Geburtstag\": both match Birthday",
                "Paired column 8 \"Mobile\" with Mobile Phone",
                "Paired column 9 \"Phone 2 - Value\" with Other Phone",
            }));
}

// Numbers, not positions, tie a type column to its values: "E-mail 2 - Type" in column 1 types
// column 4, while column 3 types column 2. Five pairs result, on columns 2, 4, 6, 7 and 9.
TEST_F(AutoPairTest, TypeColumnsGoWithTheItemOfTheirNumber) {
  Headers({u"E-mail 2 - Type", u"E-mail 1 - Value", u"E-mail 1 - Type", u"E-mail 2 - Value", u"Address 1 - Label",
           u"Address 1 - City", u"Address 1 - Country", u"Website 1 - Label", u"Website 1 - Value",
           u"Phone 3 - Label"});
  const TAutoPairing pairing = AutoPair(FGrid, TFieldPairs(20));
  ASSERT_EQ(pairing.Pairs.size(), 5u);
  EXPECT_EQ(pairing.Pairs[0].TypeColumn, 3);
  EXPECT_EQ(pairing.Pairs[1].TypeColumn, 1);
  // A single address label types both parts of address 1: the city in column 6 and the country in
  // column 7.
  EXPECT_EQ(pairing.Pairs[2].TypeColumn, 5);
  EXPECT_EQ(pairing.Pairs[3].TypeColumn, 5);
  // A website takes no type; a label without its value stays a label.
  EXPECT_EQ(pairing.Pairs[4].Field->Id, "website");
  EXPECT_EQ(pairing.Pairs[4].TypeColumn, 0);
  const std::vector<std::string> lines = Lines(pairing);
  // Every header here is non-empty, so lines[i] is the line of column i + 1. Column 5 is a type
  // column but still gets its own line.
  EXPECT_EQ(lines[4], "Paired column 5 \"Address 1 - Label\" as the type of columns 6 and 7");
  EXPECT_EQ(lines[7], "Left column 8 \"Website 1 - Label\": a type column");
  EXPECT_EQ(lines[9], "Left column 10 \"Phone 3 - Label\": a type column");
}

// Columns that would write one contact value are all left, even when each header alone is plain.
// "Home Address" and "Home Street" both fill the home address, and "Address", "Street" and "Other
// Street" all fill the other address, so only "Home City" is paired.
TEST_F(AutoPairTest, DifferentFieldsFillingOneValueAreLeft) {
  Headers({u"Home Address", u"Home Street", u"Home City", u"Address", u"Street", u"Other Street"});
  const TAutoPairing pairing = AutoPair(FGrid, TFieldPairs(20));
  ASSERT_EQ(pairing.Pairs.size(), 1u);
  EXPECT_EQ(pairing.Pairs[0].Field->Id, "home_city");
  // The parenthesis names each field once: "Street" and "Other Street" both match Other Street,
  // which appears a single time.
  EXPECT_EQ(Lines(pairing),
            (std::vector<std::string>{
                "Left column 1 \"Home Address\" and column 2 \"Home Street\": both fill one value (Home Address, "
                "Home Street)",
                "Paired column 3 \"Home City\" with Home City",
                "Left column 4 \"Address\", column 5 \"Street\" and column 6 \"Other Street\": all fill one value "
                "(Other Address, Other Street)",
            }));
}

// Columns 2 and 4 are taken by hand below, and the remaining headers must yield to those pairs.
TEST_F(AutoPairTest, PairsMadeByHandWin) {
  Headers({u"Last Name", u"First Name", u"Nachname", u"Email", u"E-mail 2"});
  TFieldPairs taken(20);
  // The window's "FirstName" fills the family name: "Last Name" cannot.
  ASSERT_TRUE(taken.Add(u"FirstName", u"2"));
  // Field and column are given as the window writes them: the field's window name and the column
  // number as text.
  ASSERT_TRUE(taken.Add(u"Other Email", u"4"));
  // Only column 5 is paired. It joins Other Email beside column 4, a field that accepts more than
  // one column, while columns 1 and 3 would fill the value FirstName already fills.
  const TAutoPairing pairing = AutoPair(FGrid, taken);
  ASSERT_EQ(pairing.Pairs.size(), 1u);
  EXPECT_EQ(pairing.Pairs[0].Column, 5);
  // Columns paired by hand, 2 and 4, get no line; the report only covers the columns AutoPair
  // looked at.
  EXPECT_EQ(Lines(pairing),
            (std::vector<std::string>{
                "Left column 1 \"Last Name\": Family Name fills the same value as FirstName, which is already "
                "paired",
                "Left column 3 \"Nachname\": Family Name fills the same value as FirstName, which is already "
                "paired",
                "Paired column 5 \"E-mail 2\" with Other Email",
            }));
}

// With a row count of 1 only row 0 exists, so there is no row 1 to hold headers and the four
// columns count for nothing.
TEST_F(AutoPairTest, ASheetWithoutAHeaderRowPairsNothing) {
  FGrid.SetColCount(4);
  FGrid.SetRowCount(1);
  EXPECT_TRUE(AutoPair(FGrid, TFieldPairs(20)).Pairs.empty());
}

}  // namespace
}  // namespace tabulon
