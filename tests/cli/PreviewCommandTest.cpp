// xls2vcf preview as a user runs it: one row's card, the very one convert
// writes for that row, and a clear refusal for a row that gives none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

// TempFolder.h first: RunXls2vcf.h declares tabulon::testing, which would
// hide ::testing from it.
#include "tests/support/TempFolder.h"
#include "tests/support/CardTexts.h"
#include "tests/cli/RunXls2vcf.h"

namespace tabulon {
namespace {

using testing::RunXls2vcf;
using testing::TCliOutcome;
using test::Contacts;
using test::WithoutRev;

// The header is row 1. Zoë Müller's name is UTF-8, row 4 is empty, row 5 repeats Ann without a
// birthday, and row 6 gives her an impossible date.
class PreviewCommandTest : public test::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    // Rows 2 to 6; row 4 is blank, rows 5 and 6 repeat row 2.
    FBook = File("people.csv",
                 "First Name,Last Name,E-mail Address,Birthday\r\n"
                 "Ann,Lee,ann@x.org,1975-03-05\r\n"
                 "Zo\xC3\xAB,M\xC3\xBCller,zoe@x.org,\r\n"
                 ",,,\r\n"
                 "Ann,Lee,ann@x.org,\r\n"
                 "Ann,Lee,ann@x.org,31/02/1990\r\n");
  }
  // Every call passes --auto, so the columns are paired by their header names.
  TCliOutcome Preview(const std::vector<std::string>& more) {
    std::vector<std::string> args = {"preview", FBook, "--auto"};
    args.insert(args.end(), more.begin(), more.end());
    return RunXls2vcf(args);
  }

  std::string FBook;
};

TEST_F(PreviewCommandTest, EachRowShowsTheCardConvertWritesForIt) {
  for (const std::string version : {"2.1", "4.0"}) {
    SCOPED_TRACE(version);
    const std::string out = (FDir / "out.vcf").string();
    // Convert runs with the same --auto pairing and version, so its cards are the reference each
    // preview must match.
    const TCliOutcome convert = RunXls2vcf({"convert", FBook, "--auto", "--vcard", version, "-o", out});
    ASSERT_EQ(convert.Exit, 0) << convert.Err;
    const std::vector<std::string> written = Contacts(test::Slurp(out));
    // Four cards: the blank row 4 is left out, and the repeated rows 5 and 6 each still give a
    // card.
    ASSERT_EQ(written.size(), 4u);
    // written[i] is the card for rows[i], in sheet order.
    const int rows[] = {2, 3, 5, 6};
    for (size_t i = 0; i < written.size(); ++i) {
      const TCliOutcome run = Preview({"--vcard", version, "--row", std::to_string(rows[i])});
      ASSERT_EQ(run.Exit, 0) << run.Err;
      // Both sides pass through WithoutRev before comparing.
      EXPECT_EQ(WithoutRev(run.Out), WithoutRev(written[i])) << rows[i];
    }
  }
}

// The title goes to the error stream, after what the row leaves out, so
// that the card alone is on standard output.
TEST_F(PreviewCommandTest, TheTitleAndTheRowsReportsFollowTheCard) {
  const TCliOutcome zoe = Preview({"--vcard", "2.1", "--row", "3"});
  ASSERT_EQ(zoe.Exit, 0) << zoe.Err;
  EXPECT_NE(zoe.Out.find("VERSION:2.1\r\n"), std::string::npos) << zoe.Out;
  // After what --auto paired.
  const std::string title = "\nRow 3 is listed as \"Zo\xC3\xAB M\xC3\xBC" "ller\" (FN;CHARSET=UTF-8;"
                            "ENCODING=QUOTED-PRINTABLE:Zo=C3=AB M=C3=BCller)\n";
  // Guards the substr below, which would throw if the stream were shorter than the title.
  ASSERT_GE(zoe.Err.size(), title.size());
  EXPECT_EQ(zoe.Err.substr(zoe.Err.size() - title.size()), title) << zoe.Err;
  // Row 6's impossible date is reported but does not fail the preview. The default 3.0 title shows
  // a plain FN line.
  const TCliOutcome bad = Preview({"--row", "6"});
  ASSERT_EQ(bad.Exit, 0) << bad.Err;
  EXPECT_NE(bad.Err.find("31/02/1990"), std::string::npos) << bad.Err;
  EXPECT_NE(bad.Err.find("Row 6 is listed as \"Ann Lee\" (FN:Ann Lee)\n"), std::string::npos) << bad.Err;
}

TEST_F(PreviewCommandTest, TheTargetSetsTheVersionAndRefusesOneItCannotWrite) {
  const struct {
    std::vector<std::string> Args;
    const char* Version;
  } cases[] = {
      {{"--target", "google"}, "VERSION:3.0\r\n"},      {{"--target", "basic"}, "VERSION:2.1\r\n"},
      {{"--target", "outlook"}, "VERSION:2.1\r\n"},     {{"--target", "carddav", "--vcard", "4.0"}, "VERSION:4.0\r\n"},
      {{"--target", "generic", "--vcard", "2.1"}, "VERSION:2.1\r\n"}, {{}, "VERSION:3.0\r\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.Args;
    args.insert(args.end(), {"--row", "2"});
    const TCliOutcome run = Preview(args);
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_NE(run.Out.find(c.Version), std::string::npos) << run.Out;
  }
  // icloud is fixed at 3.0, so asking for 4.0 exits 1 and prints no card.
  const TCliOutcome refused = Preview({"--target", "icloud", "--vcard", "4.0", "--row", "2"});
  EXPECT_EQ(refused.Exit, 1);
  EXPECT_EQ(refused.Out, "");
  EXPECT_NE(refused.Err.find("The target icloud writes vCard 3.0, not the 4.0 asked for with --vcard.\n"),
            std::string::npos)
      << refused.Err;
  // An unknown target is a usage error, exit 2, unlike the conflict above.
  EXPECT_EQ(Preview({"--target", "palm", "--row", "2"}).Exit, 2);
}

TEST_F(PreviewCommandTest, ARowThatGivesNoContactIsRefusedSayingWhy) {
  const struct {
    std::vector<std::string> Args;
    const char* Error;
  } cases[] = {
      {{"--row", "1"}, "Row 1 is the header row: the data rows are 2 to 6.\n"},
      {{"--row", "7"}, "The sheet has no row 7: the data rows are 2 to 6.\n"},
      {{"--row", "0"}, "The sheet has no row 0: the data rows are 2 to 6.\n"},
      {{"--row", "4"}, "Row 4 holds nothing in its paired columns: it gives no contact, and the export leaves it out.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Error);
    const TCliOutcome run = Preview(c.Args);
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(c.Error), std::string::npos) << run.Err;
  }
  // Moving the header to row 2 moves the first data row to 3, and the refusal says so.
  const TCliOutcome lower = RunXls2vcf({"preview", FBook, "--header-row", "2", "--pair", "Email=3", "--row", "2"});
  EXPECT_EQ(lower.Exit, 1);
  EXPECT_NE(lower.Err.find("Row 2 is the header row: the data rows are 3 to 6.\n"), std::string::npos) << lower.Err;
  // Without pairs there is nothing to show; a row beyond any number is a
  // usage error.
  const TCliOutcome unpaired = RunXls2vcf({"preview", FBook, "--row", "2"});
  EXPECT_EQ(unpaired.Exit, 1);
  EXPECT_NE(unpaired.Err.find("No column is paired with a field yet"), std::string::npos) << unpaired.Err;
  // A row number too large to read is a usage error, and so is leaving --row out.
  EXPECT_EQ(Preview({"--row", "99999999999"}).Exit, 2);
  EXPECT_EQ(RunXls2vcf({"preview", FBook, "--auto"}).Exit, 2);
}

}  // namespace
}  // namespace tabulon
