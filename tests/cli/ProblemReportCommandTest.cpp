// convert's checks as a user meets them: the summary line, --report's
// JSON, --strict writing nothing and exiting 1, --phone-region rewriting
// phones and refusing a region that is none.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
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

// Rows 2 to 6: a fine one, one with an e-mail that is not one and a short
// phone, an empty one, one repeating row 2's phone, one with no name.
constexpr const char* kSheet =
    "Name,Mail,Phone\r\n"
    "Ann,ann@acme.example,06 12 34 56 78\r\n"
    "Bob,bob at acme,06 12\r\n"
    ",,\r\n"
    "Cy,cy@acme.example,+33 6 12 34 56 78\r\n"
    ",dee@acme.example,\r\n";

class ProblemReportCommandTest : public test::TempFolder {
 protected:
  std::string Out() const { return (FDir / "out.vcf").string(); }
  std::string Report() const { return (FDir / "report.json").string(); }
  TCliOutcome Convert(std::vector<std::string> args) {
    std::vector<std::string> all = {"convert", File("people.csv", kSheet), "-o", Out(),
                                    "--pair", "Given Name=Name", "--pair", "Work Email=Mail",
                                    "--pair", "Mobile Phone=Phone"};
    all.insert(all.end(), args.begin(), args.end());
    return RunXls2vcf(all);
  }
};

TEST_F(ProblemReportCommandTest, ReportListsEveryProblemAndTheCounts) {
  const TCliOutcome run = Convert({"--phone-region", "FR", "--report", Report()});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Out, "File successfully saved.\n4 contacts written, 1 row skipped as empty, 3 rows with problems.\n");
  EXPECT_EQ(run.Err, "");
  const nlohmann::json report = nlohmann::json::parse(test::Slurp(Report()));
  const nlohmann::json expected = nlohmann::json::parse(R"({"problems": [
    {"row": 3, "column": 2, "field": "Work Email", "text": "bob at acme", "problem": "not an e-mail address"},
    {"row": 3, "column": 3, "field": "Mobile Phone", "text": "06 12",
     "problem": "too short for a number of FR; written as the sheet shows it"},
    {"row": 5, "column": 3, "field": "Mobile Phone", "text": "+33 6 12 34 56 78",
     "problem": "the same phone number as row 2"},
    {"row": 6, "column": 0, "field": "", "text": "",
     "problem": "no name and no organisation: the address book will have nothing to list the contact by"}
  ], "written": 4, "skipped": 1})");
  EXPECT_EQ(report, expected) << report.dump(2);
  // Keys in the report's order.
  const std::string text = test::Slurp(Report());
  EXPECT_LT(text.find("\"problems\""), text.find("\"written\""));
  EXPECT_LT(text.find("\"written\""), text.find("\"skipped\""));
  EXPECT_NE(test::Slurp(Out()).find("TEL;TYPE=CELL:+33 6 12 34 56 78\r\n"), std::string::npos);
}

TEST_F(ProblemReportCommandTest, StrictWritesNoCardAndExitsWithOne) {
  const std::string old = File("out.vcf", "the old file\n");
  const TCliOutcome run = Convert({"--strict", "--report", Report()});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err.rfind("Problems found : nothing exported !\nRow 3, column 2 (Work Email): not an e-mail address\n", 0),
            0u)
      << run.Err;
  EXPECT_EQ(test::Slurp(old), "the old file\n");
  // The report is written all the same: nothing was written.
  const nlohmann::json report = nlohmann::json::parse(test::Slurp(Report()));
  EXPECT_EQ(report["written"], 0);
  EXPECT_EQ(report["skipped"], 1);
  EXPECT_FALSE(report["problems"].empty());
  // No old file: none is made.
  std::filesystem::remove(old);
  EXPECT_EQ(Convert({"--strict"}).Exit, 1);
  EXPECT_FALSE(std::filesystem::exists(Out()));
}

TEST_F(ProblemReportCommandTest, StrictWritesASheetWithoutProblems) {
  const std::string book = File("fine.csv", "Name,Mail\r\nAnn,ann@acme.example\r\nBob,bob@acme.example\r\n");
  const TCliOutcome run = RunXls2vcf({"convert", book, "-o", Out(), "--pair", "Given Name=Name", "--pair",
                                      "Work Email=Mail", "--strict", "--report", Report()});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Out, "File successfully saved.\n2 contacts written, 0 rows skipped as empty, 0 rows with problems.\n");
  EXPECT_EQ(test::Slurp(Report()), "{\"problems\": [], \"written\": 2, \"skipped\": 0}\n");
}

TEST_F(ProblemReportCommandTest, AnUnknownPhoneRegionIsRefused) {
  for (const char* region : {"XX", "France", "ZZ"}) {
    const TCliOutcome run = Convert({"--phone-region", region});
    EXPECT_EQ(run.Exit, 2) << region;
    EXPECT_NE(run.Err.find("Unknown phone region \"" + std::string(region) + "\""), std::string::npos) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(Out()));
  }
  // Either case names the region.
  EXPECT_EQ(Convert({"--phone-region", "fr"}).Exit, 0);
}

}  // namespace
}  // namespace tabulon
