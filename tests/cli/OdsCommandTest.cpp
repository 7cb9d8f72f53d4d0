// OpenDocument spreadsheets through the commands, as a user runs them:
// opened by their bytes whatever their name, dumped as LibreOffice shows
// them, converted to vCards, and refused with a sentence when broken.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// TempFolder.h first: RunXls2vcf.h declares tabulon::testing, which would
// hide ::testing from it.
#include "tests/support/TempFolder.h"
#include "tests/cli/RunXls2vcf.h"

namespace tabulon {
namespace {

using ::testing::HasSubstr;
using testing::RunXls2vcf;
using testing::TCliOutcome;

std::string OdsFixture(const std::string& name) {
  return std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/ods/" + name;
}

constexpr char kContactsDump[] =
    "Name,Phone,Zip,Zip number,Born,Share,Amount,Photo,\n"
    "Ada Lovelace,+44 20 7946 0000,01234,01234,1815-12-10,12.5%,\"1,234.50\",,\n"
    "Γιώργος Παπαδόπουλος,+30 210 123 4567,10563,10563,1980-02-29,50.0%,0.25,,\n"
    "Ольга Иванова,+7 495 000-00-00,00501,00501,1999-12-31,100.0%,-42.00,,\n"
    "山田 太郎,03-1234-5678,10000,00100,2024-01-15,3.8%,\"1,000,000.00\",,\n"
    "שרה כהן · محمد علي,+972 3 000 0000,09999,09999,1900-03-01,200.0%,3.14,,\n"
    "Spans two columns,,after,,,,,,\n"
    "same,same,,,,,,,\n"
    "same,same,,,,,,,\n"
    "same,same,,,,,,,\n";

class OdsCommand : public test::TempFolder {};

// The grid holds what LibreOffice showed (the spare column after the
// picture is the grid's, as for a workbook), whatever the file is named.
TEST_F(OdsCommand, DumpsTheSheetAsLibreOfficeShowsIt) {
  const std::string contacts = OdsFixture("contacts.ods");
  const std::string misnamed = (FDir / "contacts.xls").string();
  std::filesystem::copy_file(contacts, misnamed);
  for (const std::string& path : {contacts, misnamed}) {
    const TCliOutcome o = RunXls2vcf({"dump", path});
    ASSERT_EQ(o.Exit, 0) << o.Err;
    EXPECT_EQ(o.Out, kContactsDump) << path;
  }
  const TCliOutcome second = RunXls2vcf({"dump", contacts, "--sheet-name", "notes"});
  ASSERT_EQ(second.Exit, 0) << second.Err;
  EXPECT_EQ(second.Out, "Only a note\n");
}

TEST_F(OdsCommand, ConvertsToVCards) {
  const std::string out = (FDir / "out.vcf").string();
  const TCliOutcome o = RunXls2vcf({"convert", OdsFixture("contacts.ods"), "-o", out, "--vcard", "4.0",
                                    "--pair", "FirstName=1", "--pair", "Home Phone=2", "--pair", "Address=3",
                                    "--pair", "Zip Code=4"});
  ASSERT_EQ(o.Exit, 0) << o.Err;
  const std::string cards = test::Slurp(out);
  EXPECT_THAT(cards, HasSubstr("FN:Ada Lovelace"));
  EXPECT_THAT(cards, HasSubstr("FN:山田 太郎"));
  EXPECT_THAT(cards, HasSubstr("+44 20 7946 0000"));
  // Zip codes as the sheet shows them, typed as text or shown through
  // 00000.
  EXPECT_THAT(cards, HasSubstr("ADR;TYPE=HOME:;;01234;;;01234;"));
  EXPECT_THAT(cards, HasSubstr("ADR;TYPE=HOME:;;10000;;;00100;"));
}

TEST_F(OdsCommand, BrokenPackagesAreRefusedWithASentence) {
  struct TCase {
    const char* File;
    const char* Message;
  };
  for (const TCase& c : {
           TCase{"bad-repeats.ods", "repeats cells that hold something"},
           TCase{"bad-no-content.ods", "has no \"content.xml\""},
           TCase{"bad-doctype.ods", "declares a document type"},
           TCase{"bad-text-document.ods", "This file is an OpenDocument text document (.odt), not a spreadsheet"},
       }) {
    const TCliOutcome o = RunXls2vcf({"dump", OdsFixture(c.File)}, "C", 60);
    EXPECT_EQ(o.Exit, 1) << c.File;
    EXPECT_THAT(o.Err, HasSubstr(c.Message)) << c.File;
  }
  // A picture linked outside the package is dropped; its sheet opens.
  const TCliOutcome o = RunXls2vcf({"dump", OdsFixture("bad-external-picture.ods")});
  EXPECT_EQ(o.Exit, 0) << o.Err;
  EXPECT_EQ(o.Out, "Ada,\n");
}

}  // namespace
}  // namespace tabulon
