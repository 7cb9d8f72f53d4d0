// Runs xls2vcf cells on real and built workbooks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/cli/RunXls2vcf.h"
#include "tests/cli/TempWorkbook.h"
#include "tests/support/BiffBuilder.h"
#include "tests/support/TestFiles.h"

namespace tabulon {
namespace {

using Json = nlohmann::json;
using test::FixtureWorkbook;
using testing::RunXls2vcf;
using testing::TBiffStream;
using testing::TCliOutcome;
using testing::TTempWorkbook;


// Runs cells, expects exit 0 and a trailing newline, and parses standard output; with exceptions
// off, bad JSON comes back as a discarded value, so it shows as a failed comparison instead of a
// throw.
Json Cells(const std::vector<std::string>& args) {
  std::vector<std::string> command = {"cells"};
  command.insert(command.end(), args.begin(), args.end());
  const TCliOutcome o = RunXls2vcf(command);
  EXPECT_EQ(o.Exit, 0) << o.Err;
  EXPECT_EQ(o.Out.back(), '\n');
  return Json::parse(o.Out, nullptr, false);
}

TEST(CellsCommand, ListsTheCellsOfTheFirstSheet) {
  const Json out = Cells({FixtureWorkbook("xlwt-cells.xls")});
  EXPECT_EQ(out["sheets"], Json::array({"Contacts", "Second"}));
  // "active" counts sheets from one: 2 is "Second". A datemode of 0 is the 1900 date system.
  EXPECT_EQ(out["active"], 2);
  EXPECT_EQ(out["datemode"], 0);
  const Json& cells = out["cells"];
  ASSERT_EQ(cells.size(), 34u);
  // Each cell is [row, column, kind, value, number format], rows and columns counted from one.
  EXPECT_EQ(cells[0], Json::array({1, 1, "text", "Name", "General"}));
  // Searches the list for a cell; an absent cell gives a null JSON value, so the comparison fails
  // and shows it.
  const auto at = [&](int row, int col) {
    for (const Json& cell : cells) {
      if (cell[0] == row && cell[1] == col) return cell;
    }
    return Json();
  };
  EXPECT_EQ(at(2, 4), Json::array({2, 4, "number", 1234567.891, "General"}));
  EXPECT_EQ(at(2, 5), Json::array({2, 5, "bool", true, "General"}));
  // An error cell is listed as text with its spelling.
  EXPECT_EQ(at(2, 6), Json::array({2, 6, "text", "#DIV/0!", "General"}));
  EXPECT_EQ(at(3, 1), Json::array({3, 1, "text", "Zo\u00eb \u65e5\u672c", "General"}));
  EXPECT_EQ(at(6, 1), Json::array({6, 1, "blank", "", "General"}));
  // A date cell stays its serial number; only the format tells it is a date.
  EXPECT_EQ(at(7, 1), Json::array({7, 1, "number", 45000.25, "yyyy-mm-dd hh:mm"}));
  // Row, then column order.
  for (size_t i = 1; i < cells.size(); ++i) {
    // Strictly increasing pairs also prove that no cell is listed twice.
    EXPECT_LT(std::make_pair(cells[i - 1][0].get<int>(), cells[i - 1][1].get<int>()),
              std::make_pair(cells[i][0].get<int>(), cells[i][1].get<int>()));
  }
}

TEST(CellsCommand, ListsTheChosenSheetAndThe1904System) {
  EXPECT_EQ(Cells({FixtureWorkbook("xlwt-cells.xls"), "--sheet", "2"})["cells"],
            Json::parse(R"([[1, 1, "text", "active", "General"]])"));
  // --sheet 0 gives the first sheet, as with no option, and the option may come before the file.
  EXPECT_EQ(Cells({"--sheet", "0", FixtureWorkbook("xlwt-cells.xls")})["cells"][0][3], "Name");
  EXPECT_EQ(Cells({FixtureWorkbook("xlwt-1904.xls")})["datemode"], 1);
}

TEST(CellsCommand, ASheetThatIsNoWorksheetListsNoCells) {
  TBiffStream s;
  // Window1(1) is zero-based: the active tab is the second declared sheet, listed as "active" 2.
  s.Bof(testing::kBofGlobals).BoundSheet(u"Chart").BoundSheet(u"Data").Window1(1).Eof();
  // The chart substream has no cell records, so the default first sheet lists none.
  s.Bof(testing::kBofChart).Begin().End().Eof();
  // A cell at BIFF row 0, column 0 is listed at [1,1].
  s.Bof(testing::kBofWorksheet).Label(0, 0, 15, std::u16string(u"a\xD800z")).Eof();
  const TTempWorkbook file(s);
  const Json chart = Cells({file.Path()});
  EXPECT_EQ(chart["cells"], Json::array());
  EXPECT_EQ(chart["active"], 2);
  // A lone surrogate is written as U+FFFD.
  EXPECT_EQ(Cells({file.Path(), "--sheet", "2"})["cells"][0][3], "a\xEF\xBF\xBDz");

  // A declared sheet whose substream the stream ends before is listed by
  // name and has no cells.
  TBiffStream shortStream;
  shortStream.Bof(testing::kBofGlobals).BoundSheet(u"One").BoundSheet(u"Missing").Eof();
  // Only one worksheet substream follows the globals; the second declared sheet has none.
  shortStream.Bof(testing::kBofWorksheet).Number(0, 0, 15, 1).Eof();
  const TTempWorkbook shortFile(shortStream);
  const Json missing = Cells({shortFile.Path(), "--sheet", "2"});
  EXPECT_EQ(missing["sheets"], Json::array({"One", "Missing"}));
  EXPECT_EQ(missing["cells"], Json::array());
}

TEST(CellsCommand, NumbersKeepEveryBitAndNonFiniteValuesTheirSpelling) {
  // JSON has no NaN or infinity: they are written as the corpus's xlrd
  // views write them, not as null.
  TBiffStream s;
  s.Bof(testing::kBofGlobals).BoundSheet(u"Data").Eof().Bof(testing::kBofWorksheet);
  // 0.1 + 0.2 is written as 0.30000000000000004: enough digits to give back the exact double.
  s.Number(0, 0, 15, 0.1 + 0.2).Number(0, 1, 15, std::numeric_limits<double>::quiet_NaN());
  s.Number(0, 2, 15, std::numeric_limits<double>::infinity());
  s.Number(0, 3, 15, -std::numeric_limits<double>::infinity());
  // -0.0 keeps its sign and 5e-324, the smallest subnormal double, keeps its value.
  s.Number(0, 4, 15, -0.0).Number(0, 5, 15, 5e-324).Eof();
  const TTempWorkbook file(s);
  const TCliOutcome o = RunXls2vcf({"cells", file.Path()});
  EXPECT_EQ(o.Exit, 0) << o.Err;
  EXPECT_EQ(o.Out,
            "{\"sheets\":[\"Data\"],\"active\":1,\"datemode\":0,\"cells\":["
            "[1,1,\"number\",0.30000000000000004,\"\"],[1,2,\"number\",NaN,\"\"],"
            "[1,3,\"number\",Infinity,\"\"],[1,4,\"number\",-Infinity,\"\"],"
            "[1,5,\"number\",-0.0,\"\"],[1,6,\"number\",5e-324,\"\"]]}\n");
}

TEST(CellsCommand, FailuresPrintTheMessageAndExitWithOne) {
  const struct {
    std::vector<std::string> Args;
    std::string Message;
  } cases[] = {
      {{FixtureWorkbook("xlwt-cells.xls"), "--sheet", "3"},
       "The index \"3\" of the property \"ActiveSheet\" is not in the range 1-2\n"},
      {{FixtureWorkbook("make-workbooks")}, "The file \"\" is invalid\n"},
      // What is no regular file is refused with the true reason, at once.
      {{"/dev/null"}, "Cannot open file \"/dev/null\". Not a regular file\n"},
      {{"/tmp"}, "Cannot open file \"/tmp\". Is a directory\n"},
  };
  // Every case exits 1 with exactly its message on standard error and nothing on standard output.
  for (const auto& c : cases) {
    std::vector<std::string> command = {"cells"};
    command.insert(command.end(), c.Args.begin(), c.Args.end());
    const TCliOutcome o = RunXls2vcf(command);
    EXPECT_EQ(o.Exit, 1) << c.Message;
    EXPECT_EQ(o.Err, c.Message);
    EXPECT_EQ(o.Out, "");
  }
  // The missing file's message is only checked for its path.
  const TCliOutcome missing = RunXls2vcf({"cells", "/nonexistent/book.xls"});
  EXPECT_EQ(missing.Exit, 1);
  EXPECT_NE(missing.Err.find("/nonexistent/book.xls"), std::string::npos);
  // Usage errors exit 2: no file, or a --sheet that is no number.
  EXPECT_EQ(RunXls2vcf({"cells"}).Exit, 2);
  EXPECT_EQ(RunXls2vcf({"cells", FixtureWorkbook("xlwt-cells.xls"), "--sheet", "two"}).Exit, 2);
}

}  // namespace
}  // namespace tabulon
