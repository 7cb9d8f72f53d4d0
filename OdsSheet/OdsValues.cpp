/*
 * Turns the attribute text of OpenDocument cells and styles into numbers. It handles plain
 * numbers, dates as days since 30 December 1899, ISO 8601 durations as fractions of a day, lengths
 * in points, and counts held to a limit. Each public parser first trims ASCII whitespace and
 * returns no value, rather than throwing, for malformed text. The helpers take a string_view by
 * reference and consume only what they accept, so a parser reads one field after another.
 */
#include "OdsSheet/OdsValues.h"

#include <charconv>
#include <cmath>

namespace tabulon::ods {

namespace {

// Only space, tab, line feed and carriage return are trimmed.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// A run of `digits` decimal digits at the start of `text`, consumed.
std::optional<int> Digits(std::string_view& text, size_t digits) {
  if (text.size() < digits) return std::nullopt;
  int value = 0;
  for (size_t i = 0; i < digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  text.remove_prefix(digits);
  return value;
}

bool Take(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

// Days from 1 January 1970 to the civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// `m` must be 1 to 12, which ParseDateValue checks first.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return kDays[m - 1];
}

// A decimal number (digits, an optional fraction) at the start of `text`.
std::optional<double> Decimal(std::string_view& text) {
  size_t end = 0;
  while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.')) ++end;
  if (end == 0) return std::nullopt;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + end, value);
  if (ec != std::errc() || ptr != text.data() + end) return std::nullopt;
  text.remove_prefix(end);
  return value;
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
  text = Trimmed(text);
  // from_chars takes a leading '-' but not '+', so a '+' is removed here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Anything left unparsed ("1e", "1,5") is refused, and so are infinities and NaN.
  if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// "2024-01-15" gives 45,306, and "2024-01-15T12:00:00" gives 45,306.5. Hour 24 passes, and seconds
// below 61 allow a leap second. The four-digit year limits dates to years 1 to 9999.
std::optional<double> ParseDateValue(std::string_view text) {
  text = Trimmed(text);
  const auto year = Digits(text, 4);
  if (!year || *year < 1 || !Take(text, '-')) return std::nullopt;
  const auto month = Digits(text, 2);
  if (!month || *month < 1 || *month > 12 || !Take(text, '-')) return std::nullopt;
  const auto day = Digits(text, 2);
  if (!day || *day < 1 || *day > DaysInMonth(*year, *month)) return std::nullopt;
  double serial = static_cast<double>(DaysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day)) -
                                      DaysFromCivil(1899, 12, 30));
  if (Take(text, 'T')) {
    const auto hour = Digits(text, 2);
    if (!hour || *hour > 24 || !Take(text, ':')) return std::nullopt;
    const auto minute = Digits(text, 2);
    if (!minute || *minute > 59 || !Take(text, ':')) return std::nullopt;
    const auto second = Decimal(text);
    if (!second || *second >= 61) return std::nullopt;
    serial += (*hour * 3600.0 + *minute * 60.0 + *second) / 86400.0;
  }
  // A zone ("Z", "+02:00") is dropped: the sheet shows the time it holds.
  if (!text.empty() && text.front() != 'Z' && text.front() != '+' && text.front() != '-') return std::nullopt;
  return serial;
}

// "PT1H30M" gives 5,400 seconds, or 0.0625 of a day, and "P1DT2H" gives 93,600 / 86,400 ≈ 1.083.
// Days must come before 'T' and hours, minutes and seconds after it. Units may repeat and come in
// any order, but "P" or "PT" alone is refused.
std::optional<double> ParseTimeValue(std::string_view text) {
  text = Trimmed(text);
  const bool negative = Take(text, '-');
  if (!Take(text, 'P')) return std::nullopt;
  double seconds = 0;
  bool any = false;
  bool inTime = false;
  while (!text.empty()) {
    if (Take(text, 'T')) {
      if (inTime) return std::nullopt;
      inTime = true;
      continue;
    }
    const auto amount = Decimal(text);
    if (!amount || text.empty()) return std::nullopt;
    const char unit = text.front();
    text.remove_prefix(1);
    if (!inTime && unit == 'D') seconds += *amount * 86400;
    else if (inTime && unit == 'H') seconds += *amount * 3600;
    else if (inTime && unit == 'M') seconds += *amount * 60;
    else if (inTime && unit == 'S') seconds += *amount;
    else return std::nullopt;  // years and months have no fixed length
    any = true;
  }
  if (!any || !std::isfinite(seconds)) return std::nullopt;
  return (negative ? -seconds : seconds) / 86400.0;
}

// "2.258cm" gives 2.258 × 72 / 2.54 ≈ 64.0 points. For "1em", the scan takes "1e", the trailing
// 'e' is dropped, and the unit "em" is refused.
std::optional<double> ParseLengthInPoints(std::string_view text) {
  text = Trimmed(text);
  size_t end = 0;
  while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.' || text[end] == '-' ||
                               text[end] == '+' || text[end] == 'e' || text[end] == 'E'))
    ++end;
  // "e" may begin a unit ("em") as well as an exponent: units here have none.
  while (end > 0 && (text[end - 1] == 'e' || text[end - 1] == 'E')) --end;
  const auto amount = ParseNumber(text.substr(0, end));
  if (!amount || *amount < 0) return std::nullopt;
  const std::string_view unit = text.substr(end);
  double perUnit = 0;
  if (unit == "pt") perUnit = 1;
  else if (unit == "in") perUnit = 72;
  else if (unit == "cm") perUnit = 72 / 2.54;
  else if (unit == "mm") perUnit = 72 / 25.4;
  else if (unit == "pc") perUnit = 12;
  else if (unit == "px") perUnit = 0.75;
  else return std::nullopt;
  return *amount * perUnit;
}

// With limit 1,000, "99999" gives 1,000. A value at the limit is clamped again after each further
// digit. Signs and empty text are refused.
std::optional<int64_t> ParseCount(std::string_view text, int64_t limit) {
  text = Trimmed(text);
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value >= limit) value = limit;  // stays in range however long the digits run
  }
  return value;
}

}  // namespace tabulon::ods
