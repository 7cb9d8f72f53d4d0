// xls2vcf convert --auto on the exports of Google and Outlook: what it
// pairs and leaves, and the contacts it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

// TempFolder.h first: RunXls2vcf.h declares tabulon::testing, which would
// hide ::testing from it.
#include "tests/support/TempFolder.h"
#include "tests/cli/RunXls2vcf.h"

namespace tabulon {
namespace {

using testing::RunXls2vcf;
using testing::TCliOutcome;

// Fixture files are found under the source tree through TABULON_SOURCE_DIR.
std::string Fixture(const std::string& name) {
  return std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/text/" + name;
}

// Writes out.vcf into the folder TempFolder gives each test and runs xls2vcf in-process through
// RunXls2vcf.
class AutoPairCommandTest : public test::TempFolder {
 protected:
  std::string Out() const { return (FDir / "out.vcf").string(); }
  // --auto always comes right after the output path, and any extra arguments, such as pairs by
  // hand, come after it.
  TCliOutcome Convert(const std::string& fixture, std::vector<std::string> args) {
    std::vector<std::string> all = {"convert", Fixture(fixture), "-o", Out(), "--auto"};
    all.insert(all.end(), args.begin(), args.end());
    return RunXls2vcf(all);
  }
  // Each part must appear as a substring; a failure prints the missing part and the whole text.
  void ExpectAll(const std::string& text, const std::vector<std::string>& parts) {
    for (const std::string& part : parts) EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
};

TEST_F(AutoPairCommandTest, AGoogleExportGivesItsContacts) {
  const TCliOutcome run = Convert("google-contacts.csv", {});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  // Standard output holds only the save message and the totals; every pairing decision goes to
  // standard error.
  EXPECT_EQ(run.Out, "File successfully saved.\n4 contacts written, 0 rows skipped as empty, 0 rows with problems.\n");
  // Columns are numbered from one. A label column is paired as the type of the value column next
  // to it, not as a value; another type column with no pairing is left, and so is a column no
  // field can take.
  ExpectAll(run.Err, {
                         "Paired column 1 \"First Name\" with Given Name\n",
                         "Paired column 3 \"Last Name\" with Family Name\n",
                         "Paired column 14 \"Birthday\" with Birthday\n",
                         "Paired column 22 \"Phone 1 - Label\" as the type of column 23\n",
                         "Paired column 23 \"Phone 1 - Value\" with Other Phone, typed by column 22\n",
                         "Left column 35 \"Website 1 - Label\": a type column\n",
                         "Left column 17 \"Labels\": contact groups, which no field takes\n",
                     });
  // The written cards are escaped as vCard text: a line break in the note comes out as "\n".
  const std::string card = test::Slurp(Out());
  ExpectAll(card, {
                      "N:Poulain;Amélie;;;\r\n",
                      "N:Núñez O'Neill;José;María;Dr.;\r\n",
                      "ORG:Café des 2 Moulins\r\n",
                      "TITLE:Cardiólogo\r\n",
                      "BDAY:19730523\r\n",
                      "NOTE:Met at the market.\\nLikes stones for skimming.\r\n",
                      // Google's labels: "Home" address, "Mobile" and "Home" phones, "* Home" e-mail.
                      "ADR;TYPE=HOME:;;15 rue des Trois Frères;Paris;;75018;France\r\n",
                      "TEL;TYPE=CELL:+33 6 12 34 56 78\r\n",
                      "TEL;TYPE=HOME,VOICE:01 42 64 00 00\r\n",
                      "TEL;TYPE=HOME,VOICE:01 42 64 00 01\r\n",
                      "EMAIL;TYPE=INTERNET;TYPE=PREF;TYPE=HOME:amelie@example.fr\r\n",
                      "EMAIL;TYPE=INTERNET;TYPE=WORK:jm.nunez@example.es\r\n",
                      ":pepe@example.com\r\n",
                  });
  // The phonetic names and the type columns are not taken as values.
  EXPECT_EQ(card.find("やまだ"), std::string::npos) << card;
  // The type column's text decides a TYPE parameter and never appears as a value itself.
  EXPECT_EQ(card.find("Mobile"), std::string::npos) << card;
}

TEST_F(AutoPairCommandTest, PairsByHandWinOverAnOutlookExport) {
  // Outlook's whole address and its street fill one value: left by
  // --auto, so the streets are paired by hand, which it then respects.
  const TCliOutcome run = Convert("outlook-1252.csv", {"--date-order", "MDY", "--pair", "Home Street=Home Street",
                                                       "--pair", "Work Street=Business Street"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  // Outlook's "0/0/00" for no date is no date: three rows say so.
  EXPECT_EQ(run.Out, "File successfully saved.\n3 contacts written, 0 rows skipped as empty, 3 rows with problems.\n");
  // A header that matches two fields is left: --auto pairs neither.
  ExpectAll(run.Err, {
                         "Left column 4 \"Title\": matches both Name Prefix and Job Title\n",
                         "Left column 24 \"Home Address\": Home Address fills the same value as Home Street, "
                         "which is already paired\n",
                         "Left column 26 \"Home Street 2\": a further street line, which no field takes\n",
                         "Paired column 21 \"Mobile Phone\" with Mobile Phone\n",
                         "Paired column 43 \"Company\" with Organization\n",
                     });
  // The column paired by hand is neither paired nor left by --auto, so no line names it.
  EXPECT_EQ(run.Err.find("column 25 \"Home Street\""), std::string::npos) << run.Err;
  const std::string card = test::Slurp(Out());
  // A street holding a line break is escaped to "\n", and a comma inside a street component to
  // "\,".
  ExpectAll(card, {
                      "N:Groß;Jürgen;;;\r\n",
                      "N:Lefèvre;Françoise;Anaïs;;Jr.\r\n",
                      "ORG:Müller & Söhne GmbH\r\n",
                      "TITLE:Geschäftsführer\r\n",
                      "BDAY:19680314\r\n",
                      "NOTE:Termin: „nächste Woche“ – 50 €\r\n",
                      "CATEGORIES:Kunden,Lieferanten\r\n",
                      "ADR;TYPE=WORK:;;Friedrichstraße 12\\nHinterhaus;Berlin;;01067;Deutschland\r\n",
                      "ADR;TYPE=HOME:;;3\\, place de l'Église;Évry;;91000;France\r\n",
                      "TEL;TYPE=CELL:+49 171 2345678\r\n",
                      "TEL;TYPE=WORK,VOICE:030 1234567-0\r\n",
                      "TEL;TYPE=HOME,VOICE:+33 1 45 67 89 01\r\n",
                      ":j.gross@example.de\r\n",
                  });
  // "Herr" (Title) is left: neither a prefix nor a job title is guessed.
  EXPECT_EQ(card.find("Herr"), std::string::npos) << card;
}

TEST_F(AutoPairCommandTest, PairTypeNamesATypeColumnByHand) {
  // Without --auto: each side of --pair and --pair-type may be a header or a column number, here
  // column 22 typing the phone and column 19 taking the e-mail.
  const TCliOutcome run = RunXls2vcf({"convert", Fixture("google-contacts.csv"), "-o", Out(), "--pair",
                                      "Other Phone=Phone 1 - Value", "--pair-type", "Phone 1 - Value=22", "--pair",
                                      "Email=19", "--pair-type", "19=E-mail 1 - Label"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  const std::string card = test::Slurp(Out());
  // The label in each named type column sets the TYPE of its phone or e-mail.
  ExpectAll(card, {"TEL;TYPE=CELL:+33 6 12 34 56 78\r\n", "TEL;TYPE=WORK,VOICE:+34 917 27 70 00\r\n",
                   "EMAIL;TYPE=INTERNET;TYPE=PREF;TYPE=HOME:amelie@example.fr\r\n",
                   "EMAIL;TYPE=INTERNET;TYPE=WORK:jm.nunez@example.es\r\n"});
}

TEST_F(AutoPairCommandTest, APairTypeThatCannotBeMadeStopsWithItsReason) {
  struct TCase {
    std::vector<std::string> Args;
    std::string Says;
  };
  // One cause per case: an unknown header, a column out of range, a pairing whose field takes no
  // type, a column not paired at all, and an argument without "=".
  const TCase cases[] = {
      {{"--pair", "Other Phone=23", "--pair-type", "23=Nope"}, "No column has the header \"Nope\"."},
      {{"--pair", "Other Phone=23", "--pair-type", "23=999"}, "The sheet has no column 999"},
      {{"--pair", "Note=15", "--pair-type", "15=22"},
       "Column 15 (\"Notes\") is not paired with a phone, an e-mail or an address part"},
      {{"--pair", "Other Phone=23", "--pair-type", "1=22"}, "Column 1 (\"First Name\") is not paired"},
      {{"--pair", "Other Phone=23", "--pair-type", "23"}, "expected COLUMN=TYPE_COLUMN"},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> args = {"convert", Fixture("google-contacts.csv"), "-o", Out()};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TCliOutcome run = RunXls2vcf(args);
    // Each must stop with a nonzero exit and its reason on standard error.
    EXPECT_NE(run.Exit, 0) << c.Says;
    EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
  }
}

TEST_F(AutoPairCommandTest, APairThatFailsStopsAsConvertDoes) {
  // With --auto as well, a --pair that cannot be made stops the run instead of being dropped.
  const TCliOutcome run = Convert("google-contacts.csv", {"--pair", "Birthday=99"});
  EXPECT_NE(run.Exit, 0);
  EXPECT_NE(run.Err.find("The sheet has no column 99"), std::string::npos) << run.Err;
}

}  // namespace
}  // namespace tabulon
