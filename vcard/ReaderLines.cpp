/*
 * Helpers for reading single vCard lines: finding the colon that separates the parameters from the
 * value, pulling out the parameters or the value, trimming and unescaping, and parsing dates,
 * date-times and positions. Functions that take `upper` expect the caller to have upper-cased the
 * line already, and test only that copy. The date parsers return nullopt when the text does not
 * fit any layout they know. They throw EvCardError when it fits a layout but names a date or time
 * that does not exist. ParseDecimal checks each character itself before handing the text to
 * from_chars.
 */
#include "vcard/ReaderLines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/Printf.h"
#include "platform/TextEncoding.h"
#include "vcard/Contact.h"
#include "vcard/Errors.h"

namespace tabulon {
namespace {

constexpr size_t kNoPosition = std::u16string_view::npos;

// With no colon the whole line is returned, so RawValue of a line without a colon is the trimmed
// line itself.
std::u16string_view AfterFirstColon(std::u16string_view line) {
  const size_t colon = line.find(u':');
  return colon == kNoPosition ? line : line.substr(colon + 1);
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// True when `text` has a digit at every "9" of `layout` and the same
// character at every other position of it ("T" matching in any case).
bool Matches(std::u16string_view text, std::u16string_view layout) {
  if (text.size() < layout.size()) return false;
  for (size_t i = 0; i < layout.size(); ++i) {
    const char16_t want = layout[i];
    const char16_t got = text[i];
    if (want == u'9' ? !IsDigit(got) : (got != want && !(want == u'T' && got == u't')))
      return false;
  }
  return true;
}

// Assumes `count` digits at `pos`; the callers run Matches first, so every character here is a
// digit.
int Number(std::u16string_view text, size_t pos, size_t count) {
  int value = 0;
  for (size_t i = pos; i < pos + count; ++i) value = value * 10 + (text[i] - u'0');
  return value;
}

// The message quotes the text as it was read, not the parsed numbers.
TDateTime EncodeDateOrThrow(std::u16string_view text, int year, int month, int day) {
  TDateTime date = 0;
  if (!TryEncodeDate(year, month, day, date))
    throw EvCardError(Printf("Invalid date \"%s\"", ToUtf8(text).c_str()));
  return date;
}

// `limit` bounds the absolute value: 90 for a latitude, 180 for a longitude. For example "+45.5"
// passes and gives 45.5, "1.2.3" has two points, "1e" has no exponent digits, and "-" has no
// digits, so all three give nullopt.
std::optional<double> ParseDecimal(std::u16string_view text, double limit) {
  const std::u16string part = Trim(text);
  // Sign, digits with at most one ".", an optional exponent; nothing else.
  size_t i = 0;
  if (i < part.size() && (part[i] == u'+' || part[i] == u'-')) ++i;
  size_t digits = 0, points = 0;
  for (; i < part.size() && (IsDigit(part[i]) || part[i] == u'.'); ++i)
    part[i] == u'.' ? ++points : ++digits;
  // Returning here on zero digits is what makes part[0] safe to read below.
  if (digits == 0 || points > 1) return std::nullopt;
  if (i < part.size() && (part[i] == u'e' || part[i] == u'E')) {
    ++i;
    if (i < part.size() && (part[i] == u'+' || part[i] == u'-')) ++i;
    if (i == part.size() || !IsDigit(part[i])) return std::nullopt;
    while (i < part.size() && IsDigit(part[i])) ++i;
  }
  if (i != part.size()) return std::nullopt;
  // from_chars wants no "+" and plain chars; every character is ASCII here.
  const std::string ascii(part.begin() + (part[0] == u'+' ? 1 : 0), part.end());
  double value = 0;
  const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  // An exponent too large for a double makes from_chars report an error, which also ends in
  // nullopt.
  if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size()) return std::nullopt;
  if (!std::isfinite(value) || std::fabs(value) > limit) return std::nullopt;
  return value;
}

}  // namespace

std::u16string RemoveSpaces(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text)
    if (c != u' ') out += c;
  return out;
}

// Every character up to U+0020 counts as blank, so tabs, CR and other control characters are
// trimmed too.
std::u16string Trim(std::u16string_view text) {
  size_t start = 0, end = text.size();
  while (start < end && text[start] <= u' ') ++start;
  while (end > start && text[end - 1] <= u' ') --end;
  return std::u16string(text.substr(start, end - start));
}

// Skips colons inside double quotes, so in ADR;LABEL="a:b":x the colon after the closing quote is
// found. If the quotes never close, the first colon is used.
size_t ValueColon(std::u16string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == u'"') quoted = !quoted;
    if (line[i] == u':' && !quoted) return i;
  }
  return line.find(u':');
}

// Uses the first colon rather than ValueColon, so a quoted colon in the parameters cuts them
// short.
std::u16string LineParams(std::u16string_view line) { return ParamsBefore(line, line.find(u':')); }

// The text between the first ";" and the colon. TEL;WORK:1 gives "WORK". With no ";" it is the
// whole name, so URL:x gives "URL". A ";" that comes only after the colon gives nothing.
std::u16string ParamsBefore(std::u16string_view line, size_t colon) {
  if (colon == kNoPosition) return {};
  const size_t semicolon = line.find(u';');
  if (semicolon == kNoPosition) return std::u16string(line.substr(0, colon));
  if (semicolon > colon) return {};
  return std::u16string(line.substr(semicolon + 1, colon - semicolon - 1));
}

std::u16string LineValue(std::u16string_view line) {
  std::u16string value(AfterFirstColon(line));
  const size_t semicolon = value.find(u';');
  const size_t quote = value.find(u'"');
  // A ";" with no quote before it ends the value.
  if (semicolon != kNoPosition && (quote == kNoPosition || semicolon > quote)) value.resize(semicolon);
  if (quote != kNoPosition) {
    value.erase(0, quote + 1);
    const size_t closing = value.find(u'"');
    if (closing != kNoPosition) value.erase(0, closing + 1);
  }
  // Only "\," is unescaped: "a\,b" becomes "a,b", while any other backslash stays as written.
  std::u16string unescaped;
  unescaped.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == u'\\' && i + 1 < value.size() && value[i + 1] == u',') ++i;
    unescaped += value[i];
  }
  return Trim(unescaped);
}

bool DeclaresQuotedPrintable(std::u16string_view line) {
  // Asked of every line a reader reads: the parameters are looked at where
  // they stand, without copying or upper-casing them. The range is the one
  // ParamsBefore gives.
  const size_t colon = ValueColon(line);
  if (colon == kNoPosition) return false;
  const size_t semicolon = line.find(u';');
  std::u16string_view params;
  if (semicolon == kNoPosition)
    params = line.substr(0, colon);
  else if (semicolon < colon)
    params = line.substr(semicolon + 1, colon - semicolon - 1);
  constexpr std::u16string_view kWord = u"QUOTED-PRINTABLE";
  // Case-insensitive search anywhere in the parameters, so both ENCODING=QUOTED-PRINTABLE and the
  // bare 2.1 word match.
  for (size_t at = 0; at + kWord.size() <= params.size(); ++at) {
    size_t i = 0;
    for (; i < kWord.size(); ++i) {
      const char16_t c = params[at + i];
      const char16_t upper = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
      if (upper != kWord[i]) break;
    }
    if (i == kWord.size()) return true;
  }
  return false;
}

std::u16string RawValue(std::u16string_view line) { return Trim(AfterFirstColon(line)); }

bool DecodesWholeValue(std::u16string_view line, std::u16string_view upper) {
  if (!DeclaresQuotedPrintable(line)) return false;
  // N, FN with parameters, and addresses are split into components before decoding, so they are
  // left out of the whole-value decoding here.
  return !(upper.starts_with(u"N;") || upper.starts_with(u"N:") || line.starts_with(u"FN;") || IsAddressLine(upper));
}

bool IsAddressLine(std::u16string_view upper) {
  // Also takes a grouped address such as ITEM1.ADR;..., as long as ".ADR;" comes before the colon.
  if (upper.starts_with(u"ADR")) return true;
  const size_t group = upper.find(u".ADR;");
  return group != kNoPosition && group < upper.find(u':');
}

bool IsAnniversaryLine(std::u16string_view upper) {
  for (const std::string_view name : kAnniversaryNames) {
    // The name must be followed by ":" or ";", so a longer property name that merely starts with
    // it does not match.
    if (upper.size() > name.size() && std::equal(name.begin(), name.end(), upper.begin()) &&
        (upper[name.size()] == u':' || upper[name.size()] == u';'))
      return true;
  }
  return false;
}

std::u16string_view UidValue(std::u16string_view line) {
  const size_t start = line.find(u':');
  const std::u16string_view value = line.substr(start == kNoPosition ? 4 : start + 1);
  // Keeps what follows the last colon of the value, so UID:urn:uuid:1234 gives 1234 and a plain
  // UID:1234 stays whole.
  const size_t colon = value.rfind(u':');
  return colon == kNoPosition ? value : value.substr(colon + 1);
}

// In 2.1 plain text only the comma is escaped; 3.0 and 4.0 also escape the backslash and the
// semicolon.
std::u16string_view PlainTextEscapes(TvCardVersion version) { return version == vv21 ? u"," : u"\\;,"; }

// Takes only the basic eight-digit layout and the extended layout with hyphens. A text that fits
// either but has, for example, month 13 throws instead of returning nullopt.
std::optional<TDateTime> ParseDate(std::u16string_view text) {
  if (text.size() == 8 && Matches(text, u"99999999"))
    return EncodeDateOrThrow(text, Number(text, 0, 4), Number(text, 4, 2), Number(text, 6, 2));
  if (text.size() == 10 && Matches(text, u"9999-99-99"))
    return EncodeDateOrThrow(text, Number(text, 0, 4), Number(text, 5, 2), Number(text, 8, 2));
  return std::nullopt;
}

// Also takes the yearless forms "--MMDD" and "--MM-DD", which leave the year at 0.
std::optional<TvDate> ParseDateMaybeYearless(std::u16string_view text) {
  int year = 0, month = 0, day = 0;
  if (text.size() == 8 && Matches(text, u"99999999")) {
    year = Number(text, 0, 4), month = Number(text, 4, 2), day = Number(text, 6, 2);
  } else if (text.size() == 10 && Matches(text, u"9999-99-99")) {
    year = Number(text, 0, 4), month = Number(text, 5, 2), day = Number(text, 8, 2);
  } else if (text.size() == 6 && Matches(text, u"--9999")) {
    month = Number(text, 2, 2), day = Number(text, 4, 2);
  } else if (text.size() == 7 && Matches(text, u"--99-99")) {
    month = Number(text, 2, 2), day = Number(text, 5, 2);
  } else {
    return std::nullopt;
  }
  // Year 0000 is none of the calendar's: read as a date without a year
  // only where the layout has none.
  const TvDate date{year, month, day};
  // A full layout whose year is 0000 throws; year 0 is accepted only for the forms that begin with
  // "--".
  if ((year == 0 && text[0] != u'-') || !DateExists(date))
    throw EvCardError(Printf("Invalid date \"%s\"", ToUtf8(text).c_str()));
  return date;
}

std::optional<TDateTime> ParseDateTime(std::u16string_view text) {
  int fields[6];
  // A hyphen selects the extended layout. Otherwise the basic one is used, whose offsets 0, 4, 6,
  // 9, 11 and 13 skip the "T" at 8.
  if (text.find(u'-') != kNoPosition) {
    if (!Matches(text, u"9999-99-99T99:99:99")) return std::nullopt;
    static constexpr size_t kAt[6] = {0, 5, 8, 11, 14, 17};
    for (int i = 0; i < 6; ++i) fields[i] = Number(text, kAt[i], i == 0 ? 4 : 2);
  } else {
    if (!Matches(text, u"99999999T999999")) return std::nullopt;
    static constexpr size_t kAt[6] = {0, 4, 6, 9, 11, 13};
    for (int i = 0; i < 6; ++i) fields[i] = Number(text, kAt[i], i == 0 ? 4 : 2);
  }
  const TDateTime date = EncodeDateOrThrow(text, fields[0], fields[1], fields[2]);
  TDateTime time = 0;
  if (!TryEncodeTime(fields[3], fields[4], fields[5], 0, time))
    throw EvCardError(Printf("Invalid time \"%s\"", ToUtf8(text).c_str()));
  return CombineDateTime(date, time);
}

std::optional<TGeoPosition> ParsePosition(std::u16string_view value) {
  std::u16string_view text = value;
  char16_t separator = u',';
  // In the 4.0 "geo:" URI form, parameters after a ";" are dropped and the comma separates the two
  // numbers. Otherwise a ";" (the 3.0 form) is the separator when present, and a comma when not.
  if (AsciiUpper(text.substr(0, 4)) == u"GEO:") {
    text = text.substr(4);
    text = text.substr(0, text.find(u';'));
  } else if (text.find(u';') != kNoPosition) {
    separator = u';';
  }
  const size_t split = text.find(separator);
  // Exactly one separator is required; "1,2,3" gives nullopt.
  if (split == kNoPosition || text.find(separator, split + 1) != kNoPosition) return std::nullopt;
  const auto latitude = ParseDecimal(text.substr(0, split), 90);
  const auto longitude = ParseDecimal(text.substr(split + 1), 180);
  if (!latitude || !longitude) return std::nullopt;
  return TGeoPosition{*latitude, *longitude};
}

}  // namespace tabulon
