/*
 * Checks conversion between calendar fields and spreadsheet serials, where day 0 is 30 December
 * 1899 and the fraction is the time of day. TryEncodeDate and TryEncodeTime build the two parts,
 * CombineDateTime joins a day number and a time fraction, and TryDecodeDateTime splits a serial
 * back into DateTimeFields, rounding to a unit given in milliseconds. Each Try function reports
 * failure by returning false, so the parameterised cases are checked in both directions, encode
 * then decode. The tests near midnight pin down how rounding carries into the next calendar day on
 * both sides of day 0.
 */
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <limits>

namespace tabulon {
namespace {

// One calendar date and its serial, used both to encode and to decode.
struct DateCase {
  int year, month, day;
  double serial;
};

class EncodeDate : public testing::TestWithParam<DateCase> {};

TEST_P(EncodeDate, MatchesTheSpreadsheetSerial) {
  const auto& c = GetParam();
  double serial = -1;
  ASSERT_TRUE(TryEncodeDate(c.year, c.month, c.day, serial));
  EXPECT_EQ(serial, c.serial);
  DateTimeFields f;
  ASSERT_TRUE(TryDecodeDateTime(c.serial, f));
  EXPECT_EQ(f.Year, c.year);
  EXPECT_EQ(f.Month, c.month);
  EXPECT_EQ(f.Day, c.day);
}

// Serials count real days: 30 Dec is 0, 31 Dec is 1 and 1 Jan 1900 is 2. With 31 days in January
// and 28 in February, 1 March is 2 + 31 + 28 = 61, since 29 February 1900 is refused below. The
// last two cases are the first and last dates of the accepted years 1 to 9999.
INSTANTIATE_TEST_SUITE_P(Dates, EncodeDate,
                         testing::Values(DateCase{1899, 12, 30, 0}, DateCase{1900, 1, 1, 2},
                                         DateCase{1900, 3, 1, 61}, DateCase{2000, 1, 1, 36526},
                                         DateCase{2000, 2, 29, 36585}, DateCase{2023, 3, 15, 45000},
                                         DateCase{1, 1, 1, -693593},
                                         DateCase{9999, 12, 31, 2958465}));

// 1900 is no leap year, because it divides by 100 but not by 400. Years 0 and 10000 fall outside 1
// to 9999.
TEST(EncodeDate, RefusesDatesThatDoNotExist) {
  double out = 0;
  EXPECT_FALSE(TryEncodeDate(1900, 2, 29, out));
  EXPECT_FALSE(TryEncodeDate(2023, 4, 31, out));
  EXPECT_FALSE(TryEncodeDate(2023, 13, 1, out));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, out));
  EXPECT_FALSE(TryEncodeDate(10000, 1, 1, out));
}

// 1e-10 of a day is about 0.0086 ms, so rounding to the millisecond must restore 28.000 s rather
// than truncate to 27.999.
TEST(DecodeDateTime, RoundsToTheMillisecond) {
  double date = 0, time = 0;
  ASSERT_TRUE(TryEncodeDate(2024, 5, 6, date));
  ASSERT_TRUE(TryEncodeTime(20, 39, 28, 0, time));
  DateTimeFields f;
  ASSERT_TRUE(TryDecodeDateTime(date + time - 1e-10, f));
  EXPECT_EQ(f.Hour, 20);
  EXPECT_EQ(f.Minute, 39);
  EXPECT_EQ(f.Second, 28);
  EXPECT_EQ(f.Millisecond, 0);
}

// Values a hair either side of midnight, both signs. The day number counts
// toward zero and the fraction is the time of day, so a time that rounds up
// to midnight is 00:00 of the calendar day after.
struct MidnightCase {
  // The serial to decode, the rounding unit in milliseconds, then the fields expected.
  double value;
  int unitMs;
  int year, month, day, hour, minute, second, millisecond;
};

// gtest prints failing parameters with this; 17 significant digits keep values that differ by
// 1e-10 apart.
void PrintTo(const MidnightCase& c, std::ostream* os) {
  *os << std::setprecision(17) << c.value << " to " << c.unitMs << " ms";
}

class DecodeNearMidnight : public testing::TestWithParam<MidnightCase> {};

TEST_P(DecodeNearMidnight, CarriesIntoTheNextDay) {
  const auto& c = GetParam();
  DateTimeFields f;
  ASSERT_TRUE(TryDecodeDateTime(c.value, f, c.unitMs));
  EXPECT_EQ(f.Year, c.year);
  EXPECT_EQ(f.Month, c.month);
  EXPECT_EQ(f.Day, c.day);
  EXPECT_EQ(f.Hour, c.hour);
  EXPECT_EQ(f.Minute, c.minute);
  EXPECT_EQ(f.Second, c.second);
  EXPECT_EQ(f.Millisecond, c.millisecond);
}

// Half a millisecond is 5.787e-9 of a day, half a second 5.787e-6.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeNearMidnight,
    testing::Values(
        MidnightCase{36526 - 1e-10, 1, 2000, 1, 1, 0, 0, 0, 0},
        MidnightCase{36526 + 1e-10, 1, 2000, 1, 1, 0, 0, 0, 0},
        MidnightCase{36525.999999994, 1, 1999, 12, 31, 23, 59, 59, 999},
        MidnightCase{36525.999999995, 1, 2000, 1, 1, 0, 0, 0, 0},
        MidnightCase{1.999999994, 1, 1899, 12, 31, 23, 59, 59, 999},
        MidnightCase{1.999999995, 1, 1900, 1, 1, 0, 0, 0, 0},
        MidnightCase{-1e-10, 1, 1899, 12, 30, 0, 0, 0, 0},
        MidnightCase{-0.9999999999, 1, 1899, 12, 31, 0, 0, 0, 0},
        MidnightCase{-1.0000000001, 1, 1899, 12, 29, 0, 0, 0, 0},
        MidnightCase{-1.999999994, 1, 1899, 12, 29, 23, 59, 59, 999},
        MidnightCase{-1.999999995, 1, 1899, 12, 30, 0, 0, 0, 0},
        MidnightCase{-1.9999999999, 1, 1899, 12, 30, 0, 0, 0, 0},
        MidnightCase{-2.0000000001, 1, 1899, 12, 28, 0, 0, 0, 0},
        MidnightCase{-36522.9999999999, 1, 1800, 1, 2, 0, 0, 0, 0},
        MidnightCase{-693593.9999999999, 1, 1, 1, 2, 0, 0, 0, 0},
        MidnightCase{-693593.5, 1, 1, 1, 1, 12, 0, 0, 0},
        // Rounded to the second.
        MidnightCase{36525.999995, 1000, 2000, 1, 1, 0, 0, 0, 0},
        MidnightCase{36525.99998, 1000, 1999, 12, 31, 23, 59, 58, 0},
        MidnightCase{-1.999995, 1000, 1899, 12, 30, 0, 0, 0, 0},
        MidnightCase{-1.99998, 1000, 1899, 12, 29, 23, 59, 58, 0},
        MidnightCase{-0.999995, 1000, 1899, 12, 31, 0, 0, 0, 0}));

// The unit must divide the 86400000 ms of a day. 0 and 7 do not, while 60000, one minute, divides
// it 1440 times.
TEST(DecodeDateTime, RefusesAUnitThatDoesNotDivideADay) {
  DateTimeFields f;
  EXPECT_FALSE(TryDecodeDateTime(1.5, f, 0));
  EXPECT_FALSE(TryDecodeDateTime(1.5, f, 7));
  EXPECT_TRUE(TryDecodeDateTime(1.5, f, 60'000));
}

// Before 30 December 1899 the time of day counts away from zero.
TEST(CombineDateTime, KeepsTheFractionTheTimeOfDay) {
  // A negative day grows away from zero, so day -1 plus 0.25 is -1.25, and decoding its fraction
  // still gives 06:00.
  EXPECT_EQ(CombineDateTime(2, 0.25), 2.25);
  EXPECT_EQ(CombineDateTime(0, 0.25), 0.25);
  EXPECT_EQ(CombineDateTime(-1, 0.25), -1.25);
  DateTimeFields f;
  ASSERT_TRUE(TryDecodeDateTime(CombineDateTime(-1, 0.75), f));
  EXPECT_EQ(f.Day, 29);
  EXPECT_EQ(f.Hour, 18);
}

// Day -1 is 29 December 1899, and 0.25 of a day is 6 hours.
TEST(DecodeDateTime, NegativeValuesKeepTheTimeOfDay) {
  DateTimeFields f;
  ASSERT_TRUE(TryDecodeDateTime(-1.25, f));
  EXPECT_EQ(f.Year, 1899);
  EXPECT_EQ(f.Month, 12);
  EXPECT_EQ(f.Day, 29);
  EXPECT_EQ(f.Hour, 6);
}

// DayOfWeek runs from 1 for Sunday to 7 for Saturday.
TEST(DecodeDateTime, WeekdayCountsFromSunday) {
  DateTimeFields f;
  ASSERT_TRUE(TryDecodeDateTime(0, f));  // a Saturday
  EXPECT_EQ(f.DayOfWeek, 7);
  ASSERT_TRUE(TryDecodeDateTime(45000, f));  // Wednesday 15 March 2023
  EXPECT_EQ(f.DayOfWeek, 4);
}

// 2958466 is one past 31 December 9999 (2958465), and -693594 is one before 1 January 0001
// (-693593).
TEST(DecodeDateTime, RefusesWhatIsNoDate) {
  DateTimeFields f;
  EXPECT_FALSE(TryDecodeDateTime(std::numeric_limits<double>::quiet_NaN(), f));
  EXPECT_FALSE(TryDecodeDateTime(std::numeric_limits<double>::infinity(), f));
  EXPECT_FALSE(TryDecodeDateTime(2958466, f));
  EXPECT_FALSE(TryDecodeDateTime(-693594, f));
  EXPECT_FALSE(TryDecodeDateTime(1e300, f));
}

// 18:00 is 18 / 24 = 0.75 of a day.
TEST(EncodeTime, RefusesFieldsOutOfRange) {
  double out = 0;
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, out));
  EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, out));
  EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000, out));
  ASSERT_TRUE(TryEncodeTime(18, 0, 0, 0, out));
  EXPECT_DOUBLE_EQ(out, 0.75);
}

}  // namespace
}  // namespace tabulon
