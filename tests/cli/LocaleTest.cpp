// The user's locale reaches what xls2vcf prints: read once by the program
// from the environment (LC_ALL here), never from the process's locale by
// the libraries. Runs under de_DE.UTF-8, which scripts/bootstrap installs.
#include <gtest/gtest.h>
#include <locale.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/RunXls2vcf.h"
#include "tests/cli/TempWorkbook.h"

namespace tabulon {
namespace {

using testing::RunXls2vcf;
using testing::TBiffStream;

constexpr char kGerman[] = "de_DE.UTF-8";

// A missing locale fails the test: it must never pass by falling back to C.
void RequireGermanLocale() {
  locale_t german = newlocale(LC_ALL_MASK, kGerman, nullptr);
  ASSERT_NE(german, nullptr) << kGerman << " is not installed: scripts/bootstrap installs locales-all";
  freelocale(german);
}

std::string Format(const std::vector<std::string>& args, const std::string& locale) {
  std::vector<std::string> command = {"format"};
  command.insert(command.end(), args.begin(), args.end());
  const testing::TCliOutcome o = RunXls2vcf(command, locale);
  EXPECT_EQ(o.Exit, 0) << o.Err;
  return o.Out;
}

TEST(Locale, NumbersAndDatesFollowTheUsersLocale) {
  RequireGermanLocale();
  const struct {
    std::vector<std::string> Args;
    std::string German;
    std::string C;
  } cases[] = {
      {{"1234.5", "#,##0.00"}, "1.234,50\n", "1,234.50\n"},
      {{"1234.5", "General"}, "1234,5\n", "1234.5\n"},
      {{"45000", "dddd d mmmm yyyy"}, "Mittwoch 15 März 2023\n", "Wednesday 15 March 2023\n"},
      {{"45000.5", "dd/mm/yyyy hh:mm"}, "15.03.2023 12:00\n", "15/03/2023 12:00\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Format(c.Args, kGerman), c.German) << c.Args[1];
    EXPECT_EQ(Format(c.Args, "C"), c.C) << c.Args[1];
  }
}

// Built-in formats 14 and 22 are the user's short date (and time): the
// workbook model builds them from the settings the program hands it.
TEST(Locale, BuiltInDateFormatsFollowTheUsersLocale) {
  RequireGermanLocale();
  TBiffStream s;
  s.Bof(testing::kBofGlobals).BoundSheet(u"Dates");
  s.Xf({}).Xf({.Format = 14}).Xf({.Format = 22});
  s.Eof().Bof(testing::kBofWorksheet).Number(0, 0, 1, 45000).Number(0, 1, 2, 45000.5).Eof();
  const testing::TTempWorkbook file(s);
  const auto formats = [&](const std::string& locale) {
    const testing::TCliOutcome o = RunXls2vcf({"cells", file.Path()}, locale);
    EXPECT_EQ(o.Exit, 0) << o.Err;
    const nlohmann::json cells = nlohmann::json::parse(o.Out)["cells"];
    return std::vector<std::string>{cells[0][4], cells[1][4]};
  };
  EXPECT_EQ(formats(kGerman), (std::vector<std::string>{"dd.mm.YYYY", "dd.mm.YYYY hh:mm"}));
  EXPECT_EQ(formats("C"), (std::vector<std::string>{"mm/dd/YYYY", "mm/dd/YYYY hh:mm"}));
  EXPECT_EQ(Format({"45000", "dd.mm.YYYY"}, kGerman), "15.03.2023\n");
}

}  // namespace
}  // namespace tabulon
