/*
 * Converts between calendar fields and day-number doubles on the proleptic Gregorian calendar,
 * where 1 January 0001 is ordinal day 1 and kDaysTo1899 shifts ordinals to the spreadsheet's day
 * 0. Encoding sums the days before the year, the days of the earlier months and the day itself.
 * Decoding rounds the fraction to a unit, then splits the ordinal into 400-, 100-, 4- and 1-year
 * cycles. The clock readers feed broken-down system time through the same encoders.
 */
#include "DateTime.h"

#include <cmath>
#include <ctime>
#include <sys/time.h>

namespace tabulon {
namespace {

constexpr int64_t kMsPerDay = 86'400'000;
// Days from 1 January 0001 (day 1) to 30 December 1899.
constexpr int64_t kDaysTo1899 = 693594;
// Largest day number: 31 December 9999.
constexpr double kMaxDate = 2958465.0;
// Smallest: 1 January 0001.
constexpr double kMinDate = -693593.0;

// Days in years 1 through year-1. For 1900 this is 1899*365 + 474 - 18 + 4 = 693595, so 1 January
// 1900 is ordinal 693596 and 30 December 1899 is 693594, the value of kDaysTo1899.
int64_t DaysBeforeYear(int64_t year) {
  const int64_t y = year - 1;
  return y * 365 + y / 4 - y / 100 + y / 400;
}

// Day count since 1 January 0001 (that day being 1) to a calendar date.
void CivilFromOrdinal(int64_t ordinal, int& year, int& month, int& day) {
  // Days since 1 January 0001, 0-based, split into 400/100/4/1-year cycles.
  int64_t d = ordinal - 1;
  const int64_t n400 = d / 146097;
  d %= 146097;
  int64_t n100 = d / 36524;
  // The last day of a 400-year cycle (d = 146096) would count as 4 full centuries; the clamp keeps
  // it in the fourth century, which holds the extra leap day.
  if (n100 == 4) n100 = 3;
  d -= n100 * 36524;
  const int64_t n4 = d / 1461;
  d %= 1461;
  int64_t n1 = d / 365;
  // Likewise, the last day of a four-year cycle (d = 1460) stays in its leap year instead of
  // opening a fifth year.
  if (n1 == 4) n1 = 3;
  d -= n1 * 365;
  year = static_cast<int>(n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1);
  month = 1;
  while (d >= DaysInMonth(year, month)) {
    d -= DaysInMonth(year, month);
    ++month;
  }
  day = static_cast<int>(d + 1);
}

}  // namespace

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return false;
  int64_t days = DaysBeforeYear(year);
  for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
  days += day;
  out = static_cast<double>(days - kDaysTo1899);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& out) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
      second > 59 || millisecond < 0 || millisecond > 999)
    return false;
  out = (((hour * 60 + minute) * 60 + second) * 1000.0 + millisecond) / kMsPerDay;
  return true;
}

TDateTime CombineDateTime(TDateTime date, TDateTime time) {
  return date >= 0 ? date + time : date - time;
}

bool TryDecodeDateTime(TDateTime value, DateTimeFields& out, int unitMs) {
  // The divisibility check keeps unitsPerDay whole, so a unit of 7 ms is refused.
  if (!std::isfinite(value) || unitMs <= 0 || kMsPerDay % unitMs != 0) return false;
  // Whole days count toward zero; the fraction's magnitude is the time.
  double whole = std::trunc(value);
  if (whole < kMinDate || whole > kMaxDate) return false;
  const int64_t unitsPerDay = kMsPerDay / unitMs;
  int64_t units = std::llround(std::fabs(value - whole) * static_cast<double>(unitsPerDay));
  // Rounding reached midnight: 00:00 of the day after, which is one day
  // later whatever the sign (-1.9999999999, a hair before midnight on 29
  // December 1899, becomes 0, 30 December 00:00).
  if (units >= unitsPerDay) {
    units -= unitsPerDay;
    whole += 1;
  }
  const int64_t ordinal = static_cast<int64_t>(whole) + kDaysTo1899;
  // The bound is checked again after rounding, since the step to the next day can carry 31
  // December 9999 (ordinal 3652059) past it.
  if (ordinal < 1 || ordinal > 3652059) return false;
  const int64_t ms = units * unitMs;
  CivilFromOrdinal(ordinal, out.Year, out.Month, out.Day);
  // Ordinal 1 is a Monday, so 1 % 7 + 1 gives 2. For 30 December 1899, 693594 % 7 is 6, which
  // gives 7, a Saturday.
  out.DayOfWeek = static_cast<int>(ordinal % 7) + 1;
  out.Hour = static_cast<int>(ms / 3'600'000);
  out.Minute = static_cast<int>(ms / 60'000 % 60);
  out.Second = static_cast<int>(ms / 1000 % 60);
  out.Millisecond = static_cast<int>(ms % 1000);
  return true;
}

namespace {
TDateTime FromTm(const std::tm& tm, long usec) {
  TDateTime date = 0, time = 0;
  TryEncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, date);
  // A leap second (tm_sec 60) is clamped to 59, which TryEncodeTime accepts. Microseconds become
  // milliseconds by truncation.
  TryEncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec,
                static_cast<int>(usec / 1000), time);
  return CombineDateTime(date, time);
}
}  // namespace

TDateTime NowUtc() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::tm tm{};
  gmtime_r(&tv.tv_sec, &tm);
  return FromTm(tm, tv.tv_usec);
}

TDateTime NowLocal() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::tm tm{};
  localtime_r(&tv.tv_sec, &tm);
  return FromTm(tm, tv.tv_usec);
}

}  // namespace tabulon
