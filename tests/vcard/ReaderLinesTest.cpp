/*
 * Checks the line-level helpers the vCard reader relies on: stripping spaces, locating the colon
 * that starts a property's value, cutting out the parameters, telling whether quoted-printable is
 * declared, taking the first value field, and parsing dates, date-times and positions. Most tests
 * run a table of input lines through one helper and stream the line with any failing expectation,
 * so the bad row can be found. Malformed dates come back as an empty optional. Digits in a right
 * layout that name no real day throw EvCardError instead.
 */
#include "vcard/ReaderLines.h"

#include <gtest/gtest.h>

#include "VCardTestSupport.h"
#include "platform/TextEncoding.h"
#include "vcard/Errors.h"

namespace tabulon {
namespace {

// Only the plain space is removed. The trailing tab survives, so " BEGIN : VCARD\t" keeps its tab
// after the spaces around the colon are gone.
TEST(ReaderLines, RemoveSpacesKeepsOtherWhiteSpace) {
  EXPECT_EQ(RemoveSpaces(u" BEGIN : VCARD\t"), u"BEGIN:VCARD\t");
}

// With no ";" before the value colon, the property name itself is returned ("EMAIL:ann" gives
// "EMAIL"). A line with no colon at all, or with nothing between ";" and ":", gives an empty
// string.
TEST(ReaderLines, Params) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"TEL;TYPE=CELL;PREF:123", u"TYPE=CELL;PREF"},
      {u"EMAIL:ann", u"EMAIL"},
      // A ";" after the ":" belongs to the value, never to the parameters.
      {u"ADR:;;Homestead Rd", u""},
      {u"NOTE:Prefontaine;home", u""},
      {u"no colon;HOME", u""},
      {u"X;:v", u""},
  };
  for (const auto& [line, params] : cases) EXPECT_EQ(LineParams(line), params) << test::Utf8(line);
}

// The word counts only among the parameters, in any case; the value, a
// ";" after the ":" and a line without ":" say nothing.
TEST(ReaderLines, QuotedPrintableIsDeclaredByTheParameters) {
  const std::pair<std::u16string, bool> cases[] = {
      {u"NOTE;ENCODING=QUOTED-PRINTABLE:a=3Db", true},
      {u"NOTE;charset=utf-8;encoding=quoted-printable:x", true},
      {u"NOTE;Quoted-Printable:x", true},
      {u"QUOTED-PRINTABLE:x", true},  // no ";": the name is the parameters
      {u"NOTE:QUOTED-PRINTABLE", false},
      {u"NOTE:x;ENCODING=QUOTED-PRINTABLE", false},
      {u"NOTE;ENCODING=QUOTED-PRINTABLE", false},  // no ":"
      {u"NOTE;ENCODING=QUOTED-PRINTABL:x", false},
      {u"ADR;LABEL=\"a:b\";ENCODING=QUOTED-PRINTABLE:;;x", true},
      {u"", false},
  };
  for (const auto& [line, declared] : cases)
    EXPECT_EQ(DeclaresQuotedPrintable(line), declared) << ToUtf8(line);
}

// ValueColon returns the index of the first colon outside double quotes. In the first row the
// colon at 15 lies inside "Attn: Ann", so 21 comes back. Quotes after the value colon change
// nothing (13). An unclosed quote does not hide its colon, which is found at 15.
TEST(ReaderLines, ValueColonSkipsQuotedParameters) {
  const std::pair<std::u16string, size_t> cases[] = {
      {u"ADR;LABEL=\"Attn: Ann\":;;St", 21},
      {u"ADR;TYPE=HOME:;;\"a:b\"", 13},
      {u"ADR;X=\"unclosed:;;St", 15},
      {u"no colon", std::u16string::npos},
  };
  for (const auto& [line, colon] : cases) EXPECT_EQ(ValueColon(line), colon) << test::Utf8(line);
  // ParamsBefore is handed the colon index ValueColon would give (25). It returns the text between
  // the first ";" and that index, quoted colon included.
  EXPECT_EQ(ParamsBefore(u"ADR;LABEL=\"a:b\";TYPE=WORK:;;St", 25), u"LABEL=\"a:b\";TYPE=WORK");
}

// The value is the first ";"-separated field after the first colon. "\," is unescaped, and blanks
// and tabs around the value are trimmed. Later colons stay in the value, as the URL row shows. A
// line with no colon comes back whole.
TEST(ReaderLines, Value) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"GEO:1.5;2.5", u"1.5"},
      {u"NOTE:\"Smith\"", u""},
      {u"ORG:Smith\\, Jones", u"Smith, Jones"},
      {u"FN;CHARSET=UTF-8: Ann Lee \t", u"Ann Lee"},
      {u"no colon", u"no colon"},
      {u"X:a\"b;c\"d", u"b"},
      {u"X:a;b\"c\"", u""},
      {u"X:a\"bc", u"bc"},
      {u"URL:http://x/y", u"http://x/y"},
  };
  for (const auto& [line, value] : cases) EXPECT_EQ(LineValue(line), value) << test::Utf8(line);
}

// A date is accepted in the basic (19800115) and extended (1980-01-15) layouts. A date-time needs
// a "T" in either case and full seconds; the trailing "Z" is optional. A date-time that mixes the
// two layouts, or that uses a space before the time, is rejected like a partial date.
TEST(ReaderLines, DatesInTheirTwoLayouts) {
  EXPECT_EQ(ParseDate(u"19800115"), test::Date(1980, 1, 15));
  EXPECT_EQ(ParseDate(u"1980-01-15"), test::Date(1980, 1, 15));
  EXPECT_EQ(ParseDateTime(u"2020-12-26T20:39:28Z"), test::Date(2020, 12, 26, 20, 39, 28));
  EXPECT_EQ(ParseDateTime(u"20201226T203928Z"), test::Date(2020, 12, 26, 20, 39, 28));
  EXPECT_EQ(ParseDateTime(u"20201226t203928"), test::Date(2020, 12, 26, 20, 39, 28));
  for (std::u16string_view other : {u"", u"--0115", u"1980-1-15", u"1980011", u"19800115T0000",
                                    u"Jan 15 1980", u"1980/01/15", u"19800115x"})
    EXPECT_FALSE(ParseDate(other).has_value()) << test::Utf8(other);
  for (std::u16string_view other : {u"", u"2020-12-26", u"20201226", u"2020-12-26 20:39:28",
                                    u"2020-12-26T203928Z", u"20201226T2039"})
    EXPECT_FALSE(ParseDateTime(other).has_value()) << test::Utf8(other);
}

// These inputs have the right layout but no such day or hour exists: month 13, 30 February, year
// 0000, hour 25. Such inputs throw EvCardError rather than giving an empty optional.
TEST(ReaderLines, DigitsThatFormNoDateAreAnError) {
  for (std::u16string_view bad : {u"19801315", u"19800230", u"00000101", u"1980-02-30"})
    EXPECT_THROW(ParseDate(bad), EvCardError) << test::Utf8(bad);
  EXPECT_THROW(ParseDateTime(u"20201326T000000Z"), EvCardError);
  EXPECT_THROW(ParseDateTime(u"2020-12-26T25:00:00Z"), EvCardError);
}

// Latitude and longitude may be split by ";" or ",". An optional "geo:" prefix in either case and
// a trailing ";u=..." are allowed. The bounds ±90 and ±180 are inclusive. A leading "+", an
// exponent and a blank after the separator are accepted. A decimal comma, a wrong count of
// numbers, inf, nan and trailing junk are rejected.
TEST(ReaderLines, Positions) {
  // For invalid rows latitude and longitude keep their default 0 and are never compared.
  struct Case {
    std::u16string value;
    bool valid;
    double latitude = 0, longitude = 0;
  };
  const Case cases[] = {
      {u"48.8566;2.3522", true, 48.8566, 2.3522},
      {u"48.8566,2.3522", true, 48.8566, 2.3522},
      {u"geo:48.8566,2.3522", true, 48.8566, 2.3522},
      {u"GEO:-33.9,151.2;u=35", true, -33.9, 151.2},
      {u"+1e-05; -2", true, 1e-05, -2},
      {u"90;180", true, 90, 180},
      {u"90.5;0", false},
      {u"0;180.1", false},
      {u"48,8566;2,3522", false},
      {u"1.5", false},
      {u"1;2;3", false},
      {u"geo:1,2,3", false},
      {u"abc;def", false},
      {u"1.5x;2", false},
      {u"inf;2", false},
      {u"nan;2", false},
      {u"1..5;2", false},
      {u";", false},
  };
  for (const Case& c : cases) {
    const auto position = ParsePosition(c.value);
    // ASSERT stops the row here, so the position is never dereferenced when validity differs from
    // the table.
    ASSERT_EQ(position.has_value(), c.valid) << test::Utf8(c.value);
    if (!c.valid) continue;
    EXPECT_DOUBLE_EQ(position->Latitude, c.latitude);
    EXPECT_DOUBLE_EQ(position->Longitude, c.longitude);
  }
}

}  // namespace
}  // namespace tabulon
