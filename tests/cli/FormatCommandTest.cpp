// Runs xls2vcf format as a user would, under the C locale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/RunXls2vcf.h"

namespace {

tabulon::testing::TCliOutcome RunFormat(const std::vector<std::string>& args) {
  std::vector<std::string> command = {"format"};
  command.insert(command.end(), args.begin(), args.end());
  return tabulon::testing::RunXls2vcf(command);
}

// The "--" ends the options so "-2.25" is read as the value. Under --1904 the serial 45000 shows
// as 03/16/2027, while PrintsJson below shows it without the flag as 3/15/23.
TEST(FormatCommand, PrintsTheRenderedText) {
  const struct {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{"1234.5", "#,##0.00"}, "1,234.50\n"},
      {{"--", "-2.25", "\"$\"#,##0.00"}, "-$2.25\n"},
      {{"1.5e3", "0"}, "1500\n"},
      {{"--1904", "45000", "mm/dd/yyyy"}, "03/16/2027\n"},
      {{"--text", "Anne", "\"Name: \"@"}, "Name: Anne\n"},
      {{"--bool", "FALSE", "0.00"}, "FALSE\n"},
      {{"--empty", "0.00"}, "\n"},
      {{"0.75", "h:mm AM/PM"}, "6:00 PM\n"},
  };
  for (const auto& c : cases) {
    const auto o = RunFormat(c.args);
    // The first argument is streamed with each check so that a failure names its case.
    EXPECT_EQ(o.Exit, 0) << c.args[0];
    EXPECT_EQ(o.Out, c.out) << c.args[0];
  }
}

// The negative value takes the section after ";", whose [Red] gives a color, while the
// single-section picture in the second call gives null.
TEST(FormatCommand, PrintsJson) {
  EXPECT_EQ(RunFormat({"--json", "--", "-1234", "#,##0 _$;[Red]-#,##0 _$"}).Out,
            "{\"text\":\"-1,234  \",\"color\":255,\"HasDate\":false,\"HasTime\":false}\n");
  EXPECT_EQ(RunFormat({"--json", "45000.75", "m/d/yy h:mm"}).Out,
            "{\"text\":\"3/15/23 18:00\",\"color\":null,\"HasDate\":true,\"HasTime\":true}\n");
}

// "FALSE" passes above while "true" and "yes" fail here, so --bool takes only the upper-case word.
// The rest cover non-finite, overflowing or comma-decimal numbers, argument counts, --empty given
// a value, and two type flags.
TEST(FormatCommand, UsageErrorsExitWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"inf", "0"},        {"nan", "0"},          {"1,5", "0"},           {"--bool", "yes", "0"},
      {"--bool", "true", "0"}, {"1"},               {"1", "0", "2"},        {"--empty", "1", "0"},
      {"--text", "--bool", "TRUE", "0"}, {"1e999", "0"},
  };
  for (const auto& args : cases) EXPECT_EQ(RunFormat(args).Exit, 2) << args[0];
}

// 225 characters fail with exit 1 and print nothing, even with --json. 224 still format: the value
// 1 padded to 224 digits prints 223 zeros and then 1.
TEST(FormatCommand, AnOverLongPictureFailsWithItsMessage) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"1", std::string(225, '0')}, {"--json", "1", std::string(225, '0')}}) {
    const auto o = RunFormat(args);
    EXPECT_EQ(o.Exit, 1);
    EXPECT_EQ(o.Out, "");
    EXPECT_EQ(o.Err, "Number format too long\n");
  }
  EXPECT_EQ(RunFormat({"1", std::string(224, '0')}).Out, std::string(223, '0') + "1\n");
}

}  // namespace
