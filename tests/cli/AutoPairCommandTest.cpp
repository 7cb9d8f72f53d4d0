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

std::string Fixture(const std::string& name) {
  return std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/text/" + name;
}

class AutoPairCommandTest : public test::TempFolder {
 protected:
  std::string Out() const { return (FDir / "out.vcf").string(); }
  TCliOutcome Convert(const std::string& fixture, std::vector<std::string> args) {
    std::vector<std::string> all = {"convert", Fixture(fixture), "-o", Out(), "--auto"};
    all.insert(all.end(), args.begin(), args.end());
    return RunXls2vcf(all);
  }
  void ExpectAll(const std::string& text, const std::vector<std::string>& parts) {
    for (const std::string& part : parts) EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
};

TEST_F(AutoPairCommandTest, AGoogleExportGivesItsContacts) {
  const TCliOutcome run = Convert("google-contacts.csv", {});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Out, "File successfully saved.\n");
  ExpectAll(run.Err, {
                         "Paired column 1 \"First Name\" with Given Name\n",
                         "Paired column 3 \"Last Name\" with Family Name\n",
                         "Paired column 14 \"Birthday\" with Birthday\n",
                         "Left column 22 \"Phone 1 - Label\": a type column\n",
                         "Paired column 23 \"Phone 1 - Value\" with Other Phone\n",
                         "Left column 17 \"Labels\": contact groups, which no field takes\n",
                     });
  const std::string card = test::Slurp(Out());
  ExpectAll(card, {
                      "N:Poulain;Amélie;;;\r\n",
                      "N:Núñez O'Neill;José;María;Dr.;\r\n",
                      "ORG:Café des 2 Moulins\r\n",
                      "TITLE:Cardiólogo\r\n",
                      "BDAY:19730523\r\n",
                      "NOTE:Met at the market.\\nLikes stones for skimming.\r\n",
                      ";;15 rue des Trois Frères;Paris;;75018;France\r\n",
                      ":+33 6 12 34 56 78\r\n",
                      ":amelie@example.fr\r\n",
                      ":pepe@example.com\r\n",
                  });
  // The phonetic names and the type columns are not taken as values.
  EXPECT_EQ(card.find("やまだ"), std::string::npos) << card;
  EXPECT_EQ(card.find("Mobile"), std::string::npos) << card;
}

TEST_F(AutoPairCommandTest, PairsByHandWinOverAnOutlookExport) {
  // Outlook's whole address and its street fill one value: left by
  // --auto, so the streets are paired by hand, which it then respects.
  const TCliOutcome run = Convert("outlook-1252.csv", {"--date-order", "MDY", "--pair", "Home Street=Home Street",
                                                       "--pair", "Work Street=Business Street"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Out, "File successfully saved.\n");
  ExpectAll(run.Err, {
                         "Left column 4 \"Title\": matches both Name Prefix and Job Title\n",
                         "Left column 24 \"Home Address\": Home Address fills the same value as Home Street, "
                         "which is already paired\n",
                         "Left column 26 \"Home Street 2\": a further street line, which no field takes\n",
                         "Paired column 21 \"Mobile Phone\" with Mobile Phone\n",
                         "Paired column 43 \"Company\" with Organization\n",
                     });
  EXPECT_EQ(run.Err.find("column 25 \"Home Street\""), std::string::npos) << run.Err;
  const std::string card = test::Slurp(Out());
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

TEST_F(AutoPairCommandTest, APairThatFailsStopsAsConvertDoes) {
  const TCliOutcome run = Convert("google-contacts.csv", {"--pair", "Birthday=99"});
  EXPECT_NE(run.Exit, 0);
  EXPECT_NE(run.Err.find("The sheet has no column 99"), std::string::npos) << run.Err;
}

}  // namespace
}  // namespace tabulon
