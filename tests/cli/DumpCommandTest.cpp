// Runs xls2vcf dump and xls2vcf columns on real workbooks: the grid the
// window imports, as CSV, and the column items the window offers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/RunXls2vcf.h"
#include "tests/cli/TempWorkbook.h"
#include "tests/support/BiffBuilder.h"
#include "tests/support/TestFiles.h"

namespace tabulon {
namespace {

using test::FixtureWorkbook;
using testing::RunXls2vcf;
using testing::TBiffStream;
using testing::TCliOutcome;
using testing::TTempWorkbook;


// The lines of the output, each without its LF.
std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Collects each LF-terminated piece; text after the last LF is not collected.
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(out.substr(start, end - start));
  // Fails unless everything up to the end was collected, which is true when the output ends in LF
  // or is empty.
  EXPECT_EQ(start, out.size()) << "the output ends with a line break";
  return lines;
}

TEST(DumpCommand, PrintsTheGridAsCsv) {
  const TCliOutcome o = RunXls2vcf({"dump", FixtureWorkbook("xlwt-import.xls")});
  ASSERT_EQ(o.Exit, 0) << o.Err;
  // A field with a line break is quoted; the break is the grid's CR LF.
  EXPECT_EQ(o.Out.substr(0, o.Out.find("\nBob")),
            "Name,Joined,Share,Fee,Zip,Notes\n"
            "Ann Lee,15/03/2023,45.67%,\"($1,234.50)\",02134,\"line one\r\nline two\"");
  const std::vector<std::string> lines = Lines(o.Out);
  // Grid rows 1 to RowCount - 1: the sheet's nine rows.
  ASSERT_EQ(lines.size(), 10u);  // nine records, one holding a line break
  EXPECT_EQ(lines[3], "Bob Roe,,,$99.00,,");
  // A hidden row is dumped like any other.
  EXPECT_EQ(lines[4], "hidden row,,,,,");
  // The merged text appears only in its first cell, column 2.
  EXPECT_EQ(lines[8], ",merged,,,,");
  // An all-empty row still prints its five commas.
  EXPECT_EQ(lines[9], ",,,,,");
}

TEST(DumpCommand, QuotesCommasAndDoubleQuotes) {
  TBiffStream s;
  s.Bof(testing::kBofGlobals).BoundSheet(u"S").Eof().Bof(testing::kBofWorksheet);
  // The fields holding a comma or a quote are quoted, with inner quotes doubled; é is printed as
  // UTF-8 C3 A9 and stays unquoted.
  s.Label(0, 0, 15, u"Lee, Ann").Label(0, 1, 15, u"say \"hi\"").Label(0, 2, 15, u"caf\u00e9").Eof();
  const TTempWorkbook book(s);
  const TCliOutcome o = RunXls2vcf({"dump", book.Path()});
  ASSERT_EQ(o.Exit, 0) << o.Err;
  EXPECT_EQ(o.Out, "\"Lee, Ann\",\"say \"\"hi\"\"\",caf\xc3\xa9\n");
}

TEST(DumpCommand, ChoosesTheSheetByNumberOrName) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--sheet", "2"}, {"--sheet-name", "second"}}) {
    std::vector<std::string> command = {"dump", FixtureWorkbook("xlwt-import.xls")};
    command.insert(command.end(), args.begin(), args.end());
    const TCliOutcome o = RunXls2vcf(command);
    EXPECT_EQ(o.Exit, 0) << o.Err;
    // The second sheet holds the single cell "active"; the name "second" is matched whatever its
    // case.
    EXPECT_EQ(o.Out, "active\n") << args[0];
  }
}

TEST(DumpCommand, AnEmptySheetPrintsNothing) {
  TBiffStream s;
  s.Bof(testing::kBofGlobals).BoundSheet(u"Empty").Eof().Bof(testing::kBofWorksheet).Eof();
  const TTempWorkbook book(s);
  const TCliOutcome o = RunXls2vcf({"dump", book.Path()});
  EXPECT_EQ(o.Exit, 0) << o.Err;
  // An empty sheet gives no output at all, not even a line break, and still exits 0.
  EXPECT_EQ(o.Out, "");
}

TEST(DumpCommand, FailuresExitWithTheSystemsMessage) {
  const struct {
    std::vector<std::string> Args;
    int Exit;
    std::string Err;
  } cases[] = {
      {{"dump", "/no/such.xls"}, 1, "Cannot open file \"/no/such.xls\". No such file or directory\n"},
      {{"dump", FixtureWorkbook("xlwt-import.xls"), "--sheet", "3"},
       1,
       "The index \"3\" of the property \"ActiveSheet\" is not in the range 1-2\n"},
      {{"dump", FixtureWorkbook("xlwt-import.xls"), "--sheet-name", "Nope"}, 1, "Invalid sheet name: \"Nope\"\n"},
  };
  for (const auto& c : cases) {
    const TCliOutcome o = RunXls2vcf(c.Args);
    EXPECT_EQ(o.Exit, c.Exit) << c.Args[1];
    EXPECT_EQ(o.Err, c.Err);
    EXPECT_EQ(o.Out, "");
  }
  // --sheet and --sheet-name together: a usage error.
  const TCliOutcome both =
      RunXls2vcf({"dump", FixtureWorkbook("xlwt-import.xls"), "--sheet", "1", "--sheet-name", "Second"});
  EXPECT_EQ(both.Exit, 2);
}

TEST(ColumnsCommand, ListsTheColumnItemsInSheetOrder) {
  const TCliOutcome o = RunXls2vcf({"columns", FixtureWorkbook("xlwt-columns.xls")});
  ASSERT_EQ(o.Exit, 0) << o.Err;
  // Each line is "<number> - <header>", and column 3 is not listed; a line break in a header
  // prints as \n and a backslash is doubled, so "C:\\Share" stands for C:\Share.
  EXPECT_EQ(o.Out,
            "1 - Name\n"
            "2 - Phone\n"
            "4 - Email\n"
            "5 - Town\\nof birth\n"
            "6 - C:\\\\Share\n"
            "7 - Zip\n"
            "8 - Company\n"
            "9 - Title\n"
            "10 - Notes\n"
            "11 - Tel - Mobile\n"
            "12 - \xc3\x89tage\n");
}

TEST(ColumnsCommand, ListsTheColumnsOfTheChosenSheet) {
  struct Case {
    std::vector<std::string> Args;
    int Exit;
    std::string Out, Err;
  };
  const std::string book = FixtureWorkbook("xlwt-import.xls");
  // "": the items of the first sheet, as without the options.
  const std::string firstSheet = RunXls2vcf({"columns", book}).Out;
  ASSERT_NE(firstSheet.find("1 - Name\n"), std::string::npos);
  for (const Case& c : std::vector<Case>{
           {{"--sheet", "2"}, 0, "1 - active\n", ""},
           {{"--sheet-name", "SECOND"}, 0, "1 - active\n", ""},
           {{"--sheet", "1"}, 0, "", ""},
           {{"--sheet", "3"}, 1, "",
            "The index \"3\" of the property \"ActiveSheet\" is not in the range 1-2\n"},
           {{"--sheet-name", "Nope"}, 1, "", "Invalid sheet name: \"Nope\"\n"},
           {{"--sheet", "1", "--sheet-name", "Second"}, 2, "", ""}}) {
    std::vector<std::string> command = {"columns", book};
    command.insert(command.end(), c.Args.begin(), c.Args.end());
    const TCliOutcome o = RunXls2vcf(command);
    EXPECT_EQ(o.Exit, c.Exit) << c.Args[1] << ": " << o.Err;
    // For the usage error only the exit code is checked.
    if (c.Exit == 1) {
      EXPECT_EQ(o.Err, c.Err) << c.Args[1];
    } else if (c.Exit == 0) {
      // An empty expected Out means the same listing as the first sheet's.
      EXPECT_EQ(o.Out, c.Out.empty() ? firstSheet : c.Out) << c.Args[1];
    }
  }
}

TEST(ColumnsCommand, AFileItCannotReadExitsWithTheMessage) {
  const TCliOutcome o = RunXls2vcf({"columns", "/no/such.xls"});
  EXPECT_EQ(o.Exit, 1);
  // An unreadable file fails the same way in columns as in dump.
  EXPECT_EQ(o.Err, "Cannot open file \"/no/such.xls\". No such file or directory\n");
}

}  // namespace
}  // namespace tabulon
