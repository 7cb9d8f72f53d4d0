// xls2vcf on .xlsx workbooks as a user runs it: dump prints the grid the
// window imports, convert writes the cards, pictures lists the sheet's
// pictures, and every bad package ends with its message, never a crash.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/cli/RunXls2vcf.h"
#include "tests/support/TempFolder.h"

namespace tabulon {
namespace {

using ::testing::HasSubstr;
using testing::RunXls2vcf;
using testing::TCliOutcome;

std::string Fixture(const std::string& name) {
  return std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/xlsx/" + name;
}

TEST(XlsxCommands, DumpPrintsTheSheetAsItShows) {
  struct TCase {
    const char* File;
    std::vector<std::string> Args;
    const char* Out;
  };
  for (const TCase& c : {
           TCase{"libreoffice.xlsx", {}, "Name,Email,Zip,Born,City\n"
                                          "Ada Lovelace,ada@example.com,01234,1815-12-10,London\n"
                                          "J\xC3\xBCrgen M\xC3\xBCller,j@example.de,80331,1990-02-28,M\xC3\xBCnchen\n"},
           TCase{"zipcode.xlsx", {}, "Name,Zip,Ratio,,\nAda,01234,3.14,42,Ada\n"},
           TCase{"zipcode-named.csv", {}, "Name,Zip,Ratio,,\nAda,01234,3.14,42,Ada\n"},
           TCase{"prefixes.xlsx", {"--sheet-name", "second"}, ",,\n,,\n,,Bob\n"},
           TCase{"date1904.xlsx", {}, "03/01/2024,03/01/2024\n"},
           TCase{"bad-index.xlsx", {}, "Ada,,,,00007\n"},
       }) {
    std::vector<std::string> args = {"dump", Fixture(c.File)};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TCliOutcome o = RunXls2vcf(args);
    EXPECT_EQ(o.Exit, 0) << c.File << ": " << o.Err;
    EXPECT_EQ(o.Out, c.Out) << c.File;
  }
}

TEST(XlsxCommands, BadPackagesEndWithTheirMessage) {
  struct TCase {
    const char* File;
    const char* Message;
  };
  for (const TCase& c : {
           TCase{"bad-doctype.xlsx", "declares a document type"},
           TCase{"bad-deep.xlsx", "nested deeper than 256 levels"},
           TCase{"bad-malformed.xlsx", "line 2: mismatched tag"},
           TCase{"bad-past-limits.xlsx", "row 1048577, column 1, past the 1,048,576 rows"},
           TCase{"bad-past-columns.xlsx", "column 16385"},
           TCase{"bad-no-workbook.xlsx", "ZIP archive that holds no workbook"},
           TCase{"binary.xlsb", "Excel binary workbook (.xlsb)"},
           TCase{"libreoffice.fods", "flat OpenDocument"},
       }) {
    const TCliOutcome o = RunXls2vcf({"dump", Fixture(c.File)});
    EXPECT_EQ(o.Exit, 1) << c.File;
    EXPECT_THAT(o.Err, HasSubstr(c.Message)) << c.File;
    EXPECT_EQ(o.Out, "") << c.File;
  }
}

class XlsxConvert : public test::TempFolder {};

TEST_F(XlsxConvert, WritesTheCardsOfAnXlsx) {
  const std::string out = (FDir / "out.vcf").string();
  const TCliOutcome o = RunXls2vcf({"convert", Fixture("openpyxl.xlsx"), "-o", out, "--auto"});
  ASSERT_EQ(o.Exit, 0) << o.Err;
  const std::string cards = test::Slurp(out);
  EXPECT_THAT(cards, HasSubstr("FN:Ada Lovelace\r\n"));
  EXPECT_THAT(cards, HasSubstr("FN:\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E\r\n"));
  EXPECT_THAT(cards, HasSubstr("+44 20 7946 0000"));
}

TEST_F(XlsxConvert, PicturesListsAndExtractsTheSheetsPictures) {
  const std::string folder = (FDir / "pictures").string();
  const TCliOutcome o = RunXls2vcf({"pictures", Fixture("picture.xlsx"), "--extract", folder});
  ASSERT_EQ(o.Exit, 0) << o.Err;
  EXPECT_THAT(o.Out, HasSubstr("1\txli_Png\t3,2,4,2\t"));
  EXPECT_THAT(o.Out, HasSubstr("2\txli_Png\t1,4,2,5\t"));
  // The external image is never opened: its line says so.
  EXPECT_THAT(o.Out, HasSubstr("3\txli_Unknown\t0,0,0,0\t0,0,0,0\t\"\"\tThe picture names an image the workbook does not hold."));
  EXPECT_TRUE(std::filesystem::exists(FDir / "pictures" / "picture-1.png"));
  EXPECT_FALSE(std::filesystem::exists(FDir / "pictures" / "picture-3.bin"));
}

}  // namespace
}  // namespace tabulon
