// The value attributes of OpenDocument cells, read the same whatever the
// user's locale.
#include "OdsSheet/OdsValues.h"

#include <gtest/gtest.h>

#include <optional>

namespace tabulon::ods {
namespace {

// An Expected of nullopt means the text must be refused.
struct TCase {
  const char* Text;
  std::optional<double> Expected;
};

TEST(OdsValuesTest, Numbers) {
  // A dot decimal, an exponent, a sign and surrounding spaces are accepted. A comma decimal, an
  // empty text, trailing letters, a value too large for a double and nan are refused.
  for (const TCase& c : {TCase{"1.5", 1.5}, TCase{"-2E3", -2000.0}, TCase{"+7", 7.0}, TCase{" 42 ", 42.0},
                         TCase{"1,5", std::nullopt}, TCase{"", std::nullopt}, TCase{"12abc", std::nullopt},
                         TCase{"1e999", std::nullopt}, TCase{"nan", std::nullopt}}) {
    EXPECT_EQ(ParseNumber(c.Text), c.Expected) << c.Text;
  }
}

// Day counts as spreadsheets store them: 1 is 31 December 1899, 2 is
// 1 January 1900, and 1 March 1900 is 61 (no 29 February 1900 here).
TEST(OdsValuesTest, DatesAsDayCounts) {
  for (const TCase& c : {
           // 1899-12-30 is day 0. A time of day adds its fraction, and the time is taken as
           // written: 18:00+02:00 gives .75, and 06:00Z gives .25. Dates before 1900 count down,
           // and the 1800 date gives -36522. Refused are an invalid 29 February, month 13,
           // one-digit parts, year 0, hour 25 and trailing text.
           TCase{"1899-12-30", 0.0},
           TCase{"1900-01-01", 2.0},
           TCase{"1900-03-01", 61.0},
           TCase{"2024-01-15", 45306.0},
           TCase{"2024-01-15T12:00:00", 45306.5},
           TCase{"2024-01-15T06:00:00.000Z", 45306.25},
           TCase{"2024-01-15T18:00:00+02:00", 45306.75},
           TCase{"1800-01-01", -36522.0},
           TCase{"2023-02-29", std::nullopt},
           TCase{"2024-13-01", std::nullopt},
           TCase{"2024-1-5", std::nullopt},
           TCase{"0000-01-01", std::nullopt},
           TCase{"2024-01-15T25:00:00", std::nullopt},
           TCase{"2024-01-15junk", std::nullopt},
       }) {
    EXPECT_EQ(ParseDateValue(c.Text), c.Expected) << c.Text;
  }
}

TEST(OdsValuesTest, TimesAsFractionsOfADay) {
  // Durations become days: PT36H is 36/24 = 1.5, and P1DT12H is 1 + 0.5. PT0H0M43200S is
  // 43200/86400 = 0.5, and a leading minus makes the value negative. A year part, an empty
  // duration, a clock time, a number with no unit and a doubled T are refused.
  for (const TCase& c : {TCase{"PT12H00M00S", 0.5}, TCase{"PT06H00M00S", 0.25}, TCase{"PT36H", 1.5},
                         TCase{"P1DT12H", 1.5}, TCase{"-PT12H", -0.5}, TCase{"PT0H0M43200S", 0.5},
                         TCase{"P1Y", std::nullopt}, TCase{"PT", std::nullopt}, TCase{"12:00", std::nullopt},
                         TCase{"PT1H2", std::nullopt}, TCase{"PTT1H", std::nullopt}}) {
    EXPECT_EQ(ParseTimeValue(c.Text), c.Expected) << c.Text;
  }
}

TEST(OdsValuesTest, LengthsInPoints) {
  // One inch is 72pt, and so is 2.54cm. 96px gives 72pt, so one px is 0.75pt, and one pc is 12pt.
  // Negative lengths, em, a unit with no number and a number with no unit are refused.
  for (const TCase& c : {TCase{"72pt", 72.0}, TCase{"1in", 72.0}, TCase{"2.54cm", 72.0}, TCase{"25.4mm", 72.0},
                         TCase{"96px", 72.0}, TCase{"1pc", 12.0}, TCase{"-1cm", std::nullopt},
                         TCase{"3em", std::nullopt}, TCase{"cm", std::nullopt}, TCase{"2", std::nullopt}}) {
    const auto got = ParseLengthInPoints(c.Text);
    ASSERT_EQ(got.has_value(), c.Expected.has_value()) << c.Text;
    if (got) {
      // cm and mm go through division, so the result is compared within 1e-9 rather than exactly.
      EXPECT_NEAR(*got, *c.Expected, 1e-9) << c.Text;
    }
  }
}

TEST(OdsValuesTest, CountsAreHeldToTheirLimit) {
  // The second argument caps the result. A digit string too long for any integer type returns the
  // cap (16384) instead of failing, while a sign, an exponent or an empty text returns nullopt.
  EXPECT_EQ(ParseCount("3", 100), 3);
  EXPECT_EQ(ParseCount("1048576", 1048576), 1048576);
  EXPECT_EQ(ParseCount("99999999999999999999999999", 16384), 16384);
  EXPECT_EQ(ParseCount("-1", 100), std::nullopt);
  EXPECT_EQ(ParseCount("1e3", 100), std::nullopt);
  EXPECT_EQ(ParseCount("", 100), std::nullopt);
}

}  // namespace
}  // namespace tabulon::ods
