// Delimited text through the commands, as a user runs them: files written
// by real programs dump cell for cell as python3's csv module reads them,
// --encoding and --delimiter override the guesses, a CSV converts to the
// same vCards as the workbook it was saved from, and hostile text gets a
// correct grid or a clear message.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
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
using TRows = std::vector<std::vector<std::string>>;

std::string TextFixture(const std::string& name) {
  return std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/text/" + name;
}

// The records of dump's output (RFC 4180, as dump writes it), each line
// break inside a cell as LF: the grid holds CR LF where the file had LF.
TRows ParseDump(const std::string& out) {
  TRows rows;
  std::vector<std::string> row;
  std::string cell;
  bool quoted = false;
  for (size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    if (quoted) {
      if (c == '"' && i + 1 < out.size() && out[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else if (c == '\r' && i + 1 < out.size() && out[i + 1] == '\n') {
        // CR LF inside a cell: one line break
      } else {
        cell += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(std::move(cell));
      cell.clear();
    } else if (c == '\n') {
      row.push_back(std::move(cell));
      cell.clear();
      rows.push_back(std::move(row));
      row.clear();
    } else {
      cell += c;
    }
  }
  EXPECT_TRUE(cell.empty() && row.empty() && !quoted) << "dump's output ends inside a record";
  return rows;
}

// What a grid shows of `rows`: as wide as the widest row's last non-empty
// cell, as long as the last row with one.
TRows AsGrid(TRows rows) {
  size_t width = 0;
  size_t height = 0;
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      if (!rows[r][c].empty()) {
        width = std::max(width, c + 1);
        height = r + 1;
      }
  rows.resize(height);
  for (auto& row : rows) row.resize(width);
  return rows;
}

struct FixtureCase {
  const char* File;
  const char* Locale;  // the user's: the files in a code page are read in the locale's
};

class TextFixtureDump : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(TextFixtureDump, PrintsTheCellsTheFileHolds) {
  const std::string file = GetParam().File;
  const auto expected = nlohmann::json::parse(
      std::ifstream(TextFixture(file.substr(0, file.rfind('.')) + ".json")));
  const TCliOutcome o = RunXls2vcf({"dump", TextFixture(file)}, GetParam().Locale);
  ASSERT_EQ(o.Exit, 0) << o.Err;
  EXPECT_EQ(o.Err, "");  // nothing replaced or left out
  EXPECT_EQ(ParseDump(o.Out), AsGrid(expected["rows"].get<TRows>()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, TextFixtureDump,
    ::testing::Values(
        // Written by LibreOffice Calc, one per delimiter and encoding.
        FixtureCase{"comma-utf8.csv", "C"}, FixtureCase{"semicolon-utf8.csv", "C"},
        FixtureCase{"pipe-utf8.csv", "C"}, FixtureCase{"tab-utf16.txt", "C"},
        FixtureCase{"comma-1252.csv", "de_DE.UTF-8"},
        FixtureCase{"semicolon-1250.csv", "cs_CZ.UTF-8"},
        FixtureCase{"semicolon-1251.csv", "ru_RU.UTF-8"},
        // Address books' exports: Google's current and older CSV, Outlook's
        // in the system code page of a Western and of a Czech Windows.
        FixtureCase{"google-contacts.csv", "C"}, FixtureCase{"google-legacy.csv", "C"},
        FixtureCase{"outlook-1252.csv", "fr_FR.UTF-8"},
        FixtureCase{"outlook-1250.csv", "cs_CZ.UTF-8"}),
    [](const auto& row) {
      std::string name = row.param.File;
      std::replace_if(name.begin(), name.end(), [](char c) { return !isalnum(c); }, '_');
      return name;
    });

class TextFileCommand : public test::TempFolder {};

TEST_F(TextFileCommand, EncodingAndDelimiterOverrideTheGuesses) {
  const std::string pipes = File("pipes.csv", "a;b|c\n");
  // "\xC4\xE9" is no UTF-8: Windows-1252 by default, or as named.
  const std::string legacy = File("legacy.csv", "\xC4\xE9,x\n");
  const std::string sep = File("sep.csv", "sep=|\na|b;c\n");
  const struct {
    std::vector<std::string> Args;
    std::string Out;
    std::string Err;
  } cases[] = {
      // Semicolon and bar split the line alike: the semicolon wins.
      {{pipes}, "a,b|c\n", ""},
      {{pipes, "--delimiter", "|"}, "a;b,c\n", ""},
      {{pipes, "--delimiter", ";"}, "a,b|c\n", ""},
      {{File("tabs.tsv", "a\tb;c\n"), "--delimiter", "tab"}, "a,b;c\n", ""},
      {{File("tabs2.tsv", "a\tb;c\n"), "--delimiter", "\\t"}, "a,b;c\n", ""},
      {{File("tabs3.tsv", "a\tb;c\n"), "--delimiter", ";"}, "a\tb,c\n", ""},
      // Excel's sep= line names the delimiter, unless the user does; it
      // is never a row.
      {{sep}, "a,b;c\n", ""},
      {{sep, "--delimiter", ";"}, "a|b,c\n", ""},
      {{legacy}, "\xC3\x84\xC3\xA9,x\n", ""},
      {{legacy, "--encoding", "Windows-1251"}, "\xD0\x94\xD0\xB9,x\n", ""},
      {{legacy, "--encoding", "cp1250"}, "\xC3\x84\xC3\xA9,x\n", ""},
      // Read as UTF-8 on the user's word: two replaced bytes, said on stderr.
      {{legacy, "--encoding", "utf8"},
       "\xEF\xBF\xBD\xEF\xBF\xBD,x\n",
       "2 characters of the file are not valid UTF-8 text (or are NUL bytes) and were replaced "
       "with \"\xEF\xBF\xBD\".\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"dump"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TCliOutcome o = RunXls2vcf(args);
    EXPECT_EQ(o.Exit, 0) << args[1] << " " << o.Err;
    EXPECT_EQ(o.Out, c.Out) << args.size();
    EXPECT_EQ(o.Err, c.Err) << args.size();
  }
}

TEST_F(TextFileCommand, BadOptionsAreRefusedWithWhatIsKnown) {
  const std::string csv = File("a.csv", "a,b\n");
  const std::string book = std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/contacts/contacts.xls";
  for (const std::string command : {"dump", "columns", "pictures", "convert"}) {
    const std::vector<std::string> convertArgs = {"-o", (FDir / "o.vcf").string(), "--pair", "FirstName=1"};
    const auto run = [&](std::vector<std::string> args) {
      if (command == "convert") args.insert(args.end(), convertArgs.begin(), convertArgs.end());
      return RunXls2vcf(args);
    };
    for (const std::string& file : {csv, book}) {
      const TCliOutcome o = run({command, file, "--encoding", "klingon-7"});
      EXPECT_EQ(o.Exit, 1) << command;
      EXPECT_EQ(o.Err.rfind("The encoding \"klingon-7\" is not one this program knows. Known encodings: UTF-8, ", 0), 0u)
          << command << ": " << o.Err;
      EXPECT_EQ(o.Out, "") << command;
    }
    // One character, or tab: a usage error.
    for (const char* delimiter : {"ab", "\"", ""}) {
      const TCliOutcome o = run({command, csv, "--delimiter", delimiter});
      EXPECT_EQ(o.Exit, 2) << command << " " << delimiter;
      EXPECT_NE(o.Err.find("--delimiter"), std::string::npos) << o.Err;
    }
  }
}

// The same contacts saved as text give the same vCards as the workbook.
TEST_F(TextFileCommand, ConvertsACsvAsItConvertsTheWorkbook) {
  const std::string book = std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/contacts/contacts.xls";
  const TCliOutcome dump = RunXls2vcf({"dump", book});
  ASSERT_EQ(dump.Exit, 0) << dump.Err;
  const std::string csv = File("contacts.csv", dump.Out);
  const std::vector<std::string> pairs = {
      "--pair", "LastName=Name", "--pair", "FirstName=2", "--pair", "Cell Phone=Mobile",
      "--pair", "Email=Mail", "--pair", "Other Phone=Tel\\nWork", "--pair", "Address=5",
      "--pair", "Zip Code=Zip", "--pair", "City=Town", "--pair", "Company=Firm"};
  std::vector<std::string> cards;
  for (const std::string& input : {book, csv}) {
    const std::string out = (FDir / "out.vcf").string();
    std::vector<std::string> args = {"convert", input, "-o", out, "--vcard", "4.0"};
    args.insert(args.end(), pairs.begin(), pairs.end());
    const TCliOutcome o = RunXls2vcf(args);
    ASSERT_EQ(o.Exit, 0) << o.Err;
    // The workbook's formatted rows at its end are no rows of the CSV.
    EXPECT_EQ(o.Out, std::string("File successfully saved.\n3 contacts written, ") + (input == book ? "4 rows" : "1 row") +
                         " skipped as empty, 0 rows with problems.\n");
    EXPECT_EQ(o.Err, "");
    // The time of writing aside.
    std::string card;
    std::istringstream lines(test::Slurp(out));
    for (std::string line; std::getline(lines, line);)
      if (!line.starts_with("REV:")) card += line + '\n';
    cards.push_back(card);
  }
  EXPECT_EQ(cards[1], cards[0]);
  EXPECT_NE(cards[1].find("FN:Smith John"), std::string::npos) << cards[1];
  EXPECT_NE(cards[1].find("75001"), std::string::npos) << cards[1];
}

// Input made to hurt: each gives the grid the file holds, or a clear
// message, promptly. (What each costs in memory: bench_text_inputs.)
TEST_F(TextFileCommand, HostileTextGetsACorrectGridOrAClearMessage) {
  // Long enough for any of these under the sanitizers on a busy machine,
  // short enough that a hang fails the test instead of stalling it.
  constexpr int kSeconds = 120;
  std::string wide;
  for (int col = 1; col <= 16385; ++col) wide += std::to_string(col) + (col < 16385 ? "," : "\n");
  // A stand-in for a line of 100 MB: 4 MB is already many of the reader's
  // blocks and a hundred cells' worth of the cell limit.
  const std::string longLine = "Name,Notes\nAnn," + std::string(4 << 20, 'x') + "\nBob,2\n";
  // NUL bytes past the first 64 KiB, which tell text from other files.
  std::string lateNul = "Name\n";
  TRows lateNulRows = {{"Name"}};
  for (int row = 0; row < 8000; ++row) {
    lateNul += "abcdefghi\n";
    lateNulRows.push_back({"abcdefghi"});
  }
  lateNul += std::string("A\0n\n", 4);
  lateNulRows.push_back({"A\xEF\xBF\xBDn"});
  const struct {
    const char* Name;
    std::string Content;
    int Exit;
    std::string Err;
  } cases[] = {
      {"million-empty-lines.csv", std::string(1000000, '\n'), 0, ""},
      {"only-delimiters.csv", std::string(1 << 20, ';'), 0, ""},
      {"wide.csv", wide, 0,
       "1 row has more than 16,384 columns: the columns beyond the 16,384th were left out.\n"},
      {"long-line.csv", longLine, 0,
       "1 cell was longer than 32,767 characters and was cut to that length.\n"},
      {"nul-early.csv", std::string("Name,Phone\nAnn\0,1\n", 18), 1,
       "This file is not a spreadsheet this program reads: it is neither a workbook (.xls, .xlsx, "
       ".xlsm) nor delimited text (.csv, .tsv, .txt).\n"},
      {"nul-late.csv", lateNul, 0,
       "1 character of the file is not valid UTF-8 text (or is a NUL byte) and was replaced "
       "with \"\xEF\xBF\xBD\".\n"},
      {"unterminated.csv", "Name,Notes\nAnn,\"open\nBob,2\n", 0,
       "The quote that opens a cell in row 2 is never closed: that row was read with the quote "
       "as an ordinary character.\n"},
  };
  for (const auto& c : cases) {
    const TCliOutcome o = RunXls2vcf({"dump", File(c.Name, c.Content)}, "C", kSeconds);
    ASSERT_NE(o.Exit, testing::kTimedOut) << c.Name;
    EXPECT_EQ(o.Exit, c.Exit) << c.Name;
    EXPECT_EQ(o.Err, c.Err) << c.Name;
    if (o.Exit != 0) {
      EXPECT_EQ(o.Out, "") << c.Name;
      continue;
    }
    const TRows rows = ParseDump(o.Out);
    const std::string name = c.Name;
    if (name == "million-empty-lines.csv" || name == "only-delimiters.csv") {
      EXPECT_EQ(o.Out, "") << c.Name;
    } else if (name == "wide.csv") {
      // The sheet's 16,384 columns, the one beyond left out.
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(rows[0].size(), 16384u);
      for (size_t col = 0; col < rows[0].size(); ++col) ASSERT_EQ(rows[0][col], std::to_string(col + 1));
    } else if (name == "long-line.csv") {
      // (Compared whole: a failure prints no 32 KiB cell.)
      EXPECT_TRUE(rows == (TRows{{"Name", "Notes"}, {"Ann", std::string(32767, 'x')}, {"Bob", "2"}}));
    } else if (name == "nul-late.csv") {
      EXPECT_TRUE(rows == lateNulRows);
    } else if (name == "unterminated.csv") {
      EXPECT_EQ(rows, (TRows{{"Name", "Notes"}, {"Ann", "\"open"}, {"Bob", "2"}}));
    }
  }
}

}  // namespace
}  // namespace tabulon
