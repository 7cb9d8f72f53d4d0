// Renders every row of the display table (value, format, what a spreadsheet
// application shows under US English) and compares. The rows our rules
// render differently are listed below with their reason, so that a change
// in any row, listed or not, shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "XlsAdapter/XlsFormatValue.h"
#include "platform/PlainDecimal.h"
#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

// Why a row differs from the application's text.
constexpr const char* kGeneralExponent =
    "the general conversion writes exponent form for decimal exponents below -3";
// The binary double nearest 2.675 lies just below it, so rounding to two places gives 2.67.
constexpr const char* kEighteenDigits =
    "rounding works on 18 significant digits: the stored 2.675 is 2.67499999999999982...";
// 12345678.9 with "m/d/yy h:mm" prints "## 21:36": each date run becomes "##", and the fraction
// 0.9 of a day, 21.6 hours, still shows as 21:36.
constexpr const char* kBeyondCalendar =
    "day beyond 31 Dec 9999: each date run prints \"##\", the rest of the section still renders "
    "(the application shows #FMT)";
// 0.123456 days is 10666.5984 s, or 2:57:46.598, which is cut to 2:57:46. 1e-05 days is 0.864 s,
// which prints 0:00:00.
constexpr const char* kSecondsCut =
    "seconds are cut after rounding to the millisecond, not rounded to the second "
    "(the application itself cuts them under h:mm:ss)";
// 98765 days times 24 gives the 2370360 hours shown.
constexpr const char* kElapsedUnbounded = "elapsed hours print for any value (the application shows #FMT)";
// The "," after the digits divides by a thousand: -2.25 becomes -0.00225, which rounds to 0 but
// keeps its sign, giving "-0K".
constexpr const char* kNegativeZero =
    "a negative value keeps its minus sign when it rounds to zero (-0.001 with 0.00 shows -0.00)";

// Value and Format are the row's first two CSV fields as written, and they key the lookup. Ours is
// the text this code must render; Why is printed when it does not.
struct KnownDifference {
  const char* Value;
  const char* Format;
  const char* Ours;
  const char* Why;
};

// Each entry must still be found in the table; the count after the loop checks that.
constexpr KnownDifference kKnownDifferences[] = {
    {"1e-05", "General", "1E-5", kGeneralExponent},
    {"1e-05", "@", "1E-5", kGeneralExponent},
    {"2.675", "0.00", "2.67", kEighteenDigits},
    {"2.675", "#,##0.00", "2.67", kEighteenDigits},
    {"2.675", "0.00E+00", "2.67E+00", kEighteenDigits},
    {"2.675", "\"$\"#,##0.00", "$2.67", kEighteenDigits},
    {"2.675", "\"$\"#,##0.00;[Red]\"$\"#,##0.00", "$2.67", kEighteenDigits},
    {"2.675", "#,##0.00_);(#,##0.00)", "2.67 ", kEighteenDigits},
    {"2.675", "#.##", "2.67", kEighteenDigits},
    {"2.675", "[Blue]0.00", "2.67", kEighteenDigits},
    {"12345678.9", "mm/dd/yyyy", "##", kBeyondCalendar},
    {"987654321.0", "mm/dd/yyyy", "##", kBeyondCalendar},
    {"12345678.9", "dd/mm/yyyy", "##", kBeyondCalendar},
    {"987654321.0", "dd/mm/yyyy", "##", kBeyondCalendar},
    {"12345678.9", "d-mmm-yy", "##-##-##", kBeyondCalendar},
    {"987654321.0", "d-mmm-yy", "##-##-##", kBeyondCalendar},
    {"12345678.9", "d-mmm", "##-##", kBeyondCalendar},
    {"987654321.0", "d-mmm", "##-##", kBeyondCalendar},
    {"12345678.9", "mmm-yy", "##-##", kBeyondCalendar},
    {"987654321.0", "mmm-yy", "##-##", kBeyondCalendar},
    {"12345678.9", "m/d/yy h:mm", "## 21:36", kBeyondCalendar},
    {"987654321.0", "m/d/yy h:mm", "## 0:00", kBeyondCalendar},
    {"12345678.9", "yyyy-mm-dd", "##-##-##", kBeyondCalendar},
    {"987654321.0", "yyyy-mm-dd", "##-##-##", kBeyondCalendar},
    {"12345678.9", "dddd, mmmm dd, yyyy", "##, ## ##, ##", kBeyondCalendar},
    {"987654321.0", "dddd, mmmm dd, yyyy", "##, ## ##, ##", kBeyondCalendar},
    {"12345678.9", "yyyy", "##", kBeyondCalendar},
    {"987654321.0", "yyyy", "##", kBeyondCalendar},
    {"12345678.9", "mmmm d, yyyy", "## ##, ##", kBeyondCalendar},
    {"987654321.0", "mmmm d, yyyy", "## ##, ##", kBeyondCalendar},
    {"12345678.9", "dd.mm.yyyy", "##", kBeyondCalendar},
    {"987654321.0", "dd.mm.yyyy", "##", kBeyondCalendar},
    {"1234.5678", "[h]:mm:ss", "29629:37:37", kSecondsCut},
    {"0.123456", "[h]:mm:ss", "2:57:46", kSecondsCut},
    {"1e-05", "[h]:mm:ss", "0:00:00", kSecondsCut},
    {"12345678.9", "[h]:mm:ss", "296296293:36:00", kElapsedUnbounded},
    {"98765.0", "[h]:mm:ss", "2370360:00:00", kElapsedUnbounded},
    {"987654321.0", "[h]:mm:ss", "23703703704:00:00", kElapsedUnbounded},
    {"-2.25", "#,##0,\"K\"", "-0K", kNegativeZero},
};

// One line of a CSV file: fields split at commas, "quoted" fields with ""
// standing for one quote.
std::vector<std::string> SplitCsvLine(const std::string& line) {
  // Starting with one empty field means an empty line gives one field, and a trailing comma adds a
  // final empty one.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Inside quotes, a doubled quote stands for one quote character, and the second one is
    // skipped.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      // A lone quote only switches quoting on or off and is not kept, wherever it stands in the
      // field.
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else if (c != '\r') {
      fields.back() += c;
    }
  }
  return fields;
}

TCellVariant CellOf(const std::string& value) {
  // A "text:" prefix makes a string cell from the rest of the field; anything else must parse as a
  // plain decimal.
  if (value.starts_with("text:")) return FromUtf8(value.substr(5));
  const auto number = ParsePlainDecimal(value);
  // A field that does not parse fails the test and renders as 0.
  EXPECT_TRUE(number) << value;
  return number.value_or(0);
}

TEST(DisplayTable, RendersWhatTheApplicationShowsButForTheListedRows) {
  const std::filesystem::path path = std::filesystem::path(TABULON_FORMATS_DIR) / "display.csv";
  std::ifstream file(path);
  // The table is optional; without the file the test is skipped rather than failed.
  if (!file) GTEST_SKIP() << "no " << path;

  std::map<std::pair<std::string, std::string>, const KnownDifference*> known;
  // The map holds pointers into the constant array, which outlives it.
  for (const KnownDifference& k : kKnownDifferences) known[{k.Value, k.Format}] = &k;

  std::string line;
  std::getline(file, line);  // the header
  int rows = 0, agreeing = 0, knownSeen = 0;
  while (std::getline(file, line)) {
    if (line.empty()) continue;
    const std::vector<std::string> f = SplitCsvLine(line);
    // Every row needs exactly three fields; a different count stops the test.
    ASSERT_EQ(f.size(), 3u) << line;
    // Each value is rendered under US English settings, the same locale as the table's expected
    // text.
    const std::string ours = ToUtf8(XlsRenderValue(CellOf(f[0]), FromUtf8(f[1]), false, UsEnglishLocaleSettings()).Text);
    ++rows;
    // Agreement is counted over all rows, listed ones included, for the summary line only.
    agreeing += ours == f[2];
    const auto k = known.find({f[0], f[1]});
    if (k == known.end()) {
      // An unlisted row must match the table's text exactly.
      EXPECT_EQ(ours, f[2]) << f[0] << " with " << f[1];
    } else {
      ++knownSeen;
      // A listed row must still render exactly as recorded, so a change there shows too.
      EXPECT_EQ(ours, k->second->Ours) << f[0] << " with " << f[1] << " (" << k->second->Why << ")";
    }
  }
  // A listed row that has left the table fails here. A listed row that appears twice counts twice.
  EXPECT_EQ(knownSeen, static_cast<int>(std::size(kKnownDifferences))) << "a listed row is gone from the table";
  // Prints the summary line whether or not the test passes.
  std::cout << "display.csv: " << agreeing << " of " << rows << " rows agree\n";
}

}  // namespace
}  // namespace tabulon
