// The value attributes of OpenDocument cells and styles, parsed without
// regard to the user's locale: numbers are written as in XML Schema,
// dates and times as ISO 8601, lengths with a unit.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tabulon::ods {

// "1.5", "-2E3". None for anything else (a comma, trailing letters).
std::optional<double> ParseNumber(std::string_view text);

// An office:date-value ("2024-01-15", "2024-01-15T13:45:00.5", with or
// without a zone, which is dropped: the sheet shows local time) as days
// since 30 December 1899, the day count spreadsheets store. None for a
// malformed date or a year outside 1 to 9999.
std::optional<double> ParseDateValue(std::string_view text);

// An office:time-value, an ISO 8601 duration ("PT13H45M00S", "P1DT2H",
// "-PT0H30M") as a fraction of a day (more than 1 for durations longer
// than a day). None for a malformed one.
std::optional<double> ParseTimeValue(std::string_view text);

// A length ("2.258cm", "0.178in", "12pt", "5mm", "64px") in points. None
// for an unknown unit or a malformed or negative length.
std::optional<double> ParseLengthInPoints(std::string_view text);

// A non-negative count attribute ("3"), held to `limit`: a count beyond
// it (or beyond any integer) gives `limit`. None for a malformed count.
std::optional<int64_t> ParseCount(std::string_view text, int64_t limit);

}  // namespace tabulon::ods
