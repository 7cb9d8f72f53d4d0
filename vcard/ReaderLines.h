// Helpers that take one line of vCard text apart: its parameters, its
// value, and the dates and positions some values hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"
#include "vcard/Types.h"

namespace tabulon {

// The text without any blank (32); other white space stays.
std::u16string RemoveSpaces(std::u16string_view text);

// Leading and trailing characters up to and including the blank removed.
std::u16string Trim(std::u16string_view text);

// The text between the first ";" and the first ":". A line with no ";"
// gives the property name (all before the first ":"); a line with no ":",
// or whose first ";" comes after its first ":", gives the empty text.
std::u16string LineParams(std::u16string_view line);

// The position of the ":" that ends the name and parameters of a line
// whose parameters may hold double-quoted text (a 4.0 LABEL): the first
// ":" outside double quotes, else the first ":" (npos when there is none).
size_t ValueColon(std::u16string_view line);

// LineParams of a line whose parameters end at `colon`.
std::u16string ParamsBefore(std::u16string_view line, size_t colon);

// The text after the first ":" (the whole line without one), cut before
// its first ";" unless a double quote comes earlier; a double-quoted part
// is dropped together with what precedes it; "\," becomes ","; the result
// is trimmed. GEO:1.5;2.5 gives 1.5.
std::u16string LineValue(std::u16string_view line);

// True when the parameters of the line (up to ValueColon) name
// QUOTED-PRINTABLE, in any case; a value that holds the word says nothing.
bool DeclaresQuotedPrintable(std::u16string_view line);

// The text after the first ":" (the whole line without one), trimmed.
std::u16string RawValue(std::u16string_view line);

// Whether the reader decodes the value of a line (`upper` its ASCII
// upper-case copy) before anything else looks at it: a quoted-printable
// value, but those of N, FN and ADR, which are split into their components
// first and decoded component by component.
bool DecodesWholeValue(std::u16string_view line, std::u16string_view upper);

// ADR, or a grouped address such as item1.ADR;... (the group being part
// of the property name, before the value).
bool IsAddressLine(std::u16string_view upper);

// ANNIVERSARY (4.0), and the names KDE's, GNOME's address books and
// Outlook give it before 4.0.
inline constexpr std::string_view kAnniversaryNames[] = {"ANNIVERSARY", "X-EVOLUTION-ANNIVERSARY", "X-ANNIVERSARY",
                                                         "X-KADDRESSBOOK-X-ANNIVERSARY", "X-MS-ANNIVERSARY"};

// A line of one of kAnniversaryNames followed by ":" or ";".
bool IsAnniversaryLine(std::u16string_view upper);

// The UID of a UID line: the text after the first ":" (after "UID;" or
// "UID:" without one), and of that the text after its last ":", so that
// UID:urn:uuid:1234 gives 1234.
std::u16string_view UidValue(std::u16string_view line);

// What a backslash escapes in a plain text value (FN, TITLE, ROLE,
// SOURCE) of a contact of `version`: the 2.1 writer escapes only commas.
std::u16string_view PlainTextEscapes(TvCardVersion version);

// A date in the layout YYYYMMDD or YYYY-MM-DD; nothing for any other
// layout. Digits that form no date raise EvCardError.
std::optional<TDateTime> ParseDate(std::u16string_view text);

// ParseDate's layouts, and a date without a year: --MMDD or --MM-DD
// (RFC 6350). Digits that form no date raise EvCardError.
std::optional<TvDate> ParseDateMaybeYearless(std::u16string_view text);

// A date and time in the layout YYYYMMDDTHHMMSS or YYYY-MM-DDTHH:MM:SS,
// anything after the seconds (such as "Z") ignored; nothing for any other
// layout. Digits that form no date or time raise EvCardError.
std::optional<TDateTime> ParseDateTime(std::u16string_view text);

struct TGeoPosition {
  double Latitude;
  double Longitude;
};

// Latitude and longitude from a GEO value: "geo:" (any case) followed by
// "lat,lon" (anything from a ";" on dropped), else "lat;lon", else
// "lat,lon". Each part must be a whole decimal number with "." as the
// decimal point, within +-90 and +-180; otherwise nothing.
std::optional<TGeoPosition> ParsePosition(std::u16string_view value);

}  // namespace tabulon
