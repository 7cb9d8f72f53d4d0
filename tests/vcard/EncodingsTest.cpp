/*
 * Tests the free helpers of the vCard encodings header: comma escaping, quoted-printable handling
 * of line breaks and of whole texts in three charsets, reading the charset from a parameter list,
 * hex digit parsing, and building and reading the PREF, field-type and phone-type parameters. The
 * table-driven suites give each case a name, which becomes the test name and is also what PrintTo
 * shows on failure. The encode cases fix where soft line breaks fall: after 77 encoded bytes, and
 * never inside a multi-byte character.
 */
#include "vcard/Encodings.h"

#include <gtest/gtest.h>

namespace tabulon {
namespace {

TEST(EscapeCommas, EscapesCommasOnly) {
  // Only commas are escaped; semicolons, backslashes and CR LF come back unchanged.
  EXPECT_EQ(EscapeCommas(u"a,b,,c"), u"a\\,b\\,\\,c");
  EXPECT_EQ(EscapeCommas(u"a;b\\c\r\n"), u"a;b\\c\r\n");
}

TEST(QPBreaks, EncodeAndDecodeInTheirOrders) {
  // The "=" becomes =3D and CR LF becomes =0D=0A.
  EXPECT_EQ(QPEncodeBreaks(u"a=b\r\nc"), u"a=3Db=0D=0Ac");
  EXPECT_EQ(QPDecodeBreaks(u"a=3Db=0D=0Ac"), u"a=b\r\nc");
  // Decoding produces no second pass: "=3D0A" becomes "=0A", not a line feed, so the break codes
  // are decoded before =3D.
  EXPECT_EQ(QPDecodeBreaks(u"=3D0A"), u"=0A");
  // Characters outside ASCII stay raw; only the "=" is encoded.
  EXPECT_EQ(QPEncodeBreaks(u"é=C3"), u"é=3DC3");
}

// One encode case; softBreaks turns on the line wrapping that QPEncode does at 77 bytes.
struct QPEncodeCase {
  const char* name;
  std::u16string text;
  TQPCharset charset;
  bool softBreaks;
  std::u16string encoded;
};

// Makes gtest print a failing case by its name instead of dumping its fields.
void PrintTo(const QPEncodeCase& c, std::ostream* os) { *os << c.name; }

class QPEncodeTest : public testing::TestWithParam<QPEncodeCase> {};

TEST_P(QPEncodeTest, Encodes) {
  const auto& c = GetParam();
  EXPECT_EQ(QPEncode(c.text, c.charset, c.softBreaks), c.encoded);
}

// Builds the long inputs below; n of zero or less gives an empty text.
std::u16string Repeat(std::u16string_view s, int n) {
  std::u16string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// SoftBreakAfter77 traces as 80 "a" giving 77, then "=\r\n", then the last 3. After a soft break,
// blanks are written as =20 until an encoded line break. In BreakAfterWholeUtf8Character, 75 bytes
// plus the 3 of € reach 78 before the break. In CountsBytesNotCharacters, 39 two-byte é make 78
// bytes, so the break comes after the last one.
INSTANTIATE_TEST_SUITE_P(
    Cases, QPEncodeTest,
    testing::Values(
        QPEncodeCase{"Printable", u"x y!~<>", qcWindows1252, true, u"x y!~<>"},
        QPEncodeCase{"EqualsAndControls", u"a=b\tc\r\n", qcWindows1252, true, u"a=3Db\tc=0D=0A"},
        QPEncodeCase{"AccentInWindows1252", u"Orléans", qcWindows1252, true, u"Orl=E9ans"},
        QPEncodeCase{"EuroInWindows1252", u"5 €", qcWindows1252, true, u"5 =80"},
        QPEncodeCase{"AccentInUtf8", u"é", qcUtf8, true, u"=C3=A9"},
        QPEncodeCase{"Cyrillic", u"Ж", qcUtf8, true, u"=D0=96"},
        QPEncodeCase{"OutsideTheBasicPlane", u"\U0001F600", qcUtf8, true, u"=F0=9F=98=80"},
        QPEncodeCase{"LoneSurrogate", std::u16string(1, char16_t(0xD800)), qcUtf8, true,
                     u"=EF=BF=BD"},
        QPEncodeCase{"SoftBreakAfter77", Repeat(u"a", 80), qcWindows1252, true,
                     Repeat(u"a", 77) + u"=\r\n" + u"aaa"},
        QPEncodeCase{"NoSoftBreaks", Repeat(u"a", 80), qcWindows1252, false, Repeat(u"a", 80)},
        QPEncodeCase{"BlankAfterSoftBreak", Repeat(u"a", 77) + u"b c", qcWindows1252, true,
                     Repeat(u"a", 77) + u"=\r\nb=20c"},
        QPEncodeCase{"LineBreakEndsSoftMode", Repeat(u"a", 77) + u"\nb c", qcWindows1252, true,
                     Repeat(u"a", 77) + u"=\r\n=0Ab c"},
        // Bytes are counted, and the break waits for the end of a character.
        QPEncodeCase{"BreakAfterWholeUtf8Character", Repeat(u"a", 75) + u"€b", qcUtf8, true,
                     Repeat(u"a", 75) + u"=E2=82=AC=\r\nb"},
        QPEncodeCase{"CountsBytesNotCharacters", Repeat(u"é", 39), qcUtf8, true,
                     Repeat(u"=C3=A9", 39) + u"=\r\n"}),
    [](const auto& instance) { return instance.param.name; });

// One decode case; the same text is also checked with decoding switched off.
struct QPDecodeCase {
  const char* name;
  std::u16string text;
  TQPCharset charset;
  std::u16string decoded;
};

void PrintTo(const QPDecodeCase& c, std::ostream* os) { *os << c.name; }

class QPDecodeTest : public testing::TestWithParam<QPDecodeCase> {};

// With the flag false, QPDecode must hand the text back unchanged, in every case.
TEST_P(QPDecodeTest, Decodes) {
  const auto& c = GetParam();
  EXPECT_EQ(QPDecode(c.text, true, c.charset), c.decoded);
  EXPECT_EQ(QPDecode(c.text, false, c.charset), c.text);
}

// A lone trailing "=" is dropped, and "=4" keeps its digit. "=ZZ" gives a NUL because a non-hex
// digit counts as 0. With qcLatin1 each byte becomes the code point of the same value, so C3 BC
// stays two characters. Invalid UTF-8 (E9 alone) becomes U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Cases, QPDecodeTest,
    testing::Values(QPDecodeCase{"Equals", u"A=3DB", qcLatin1, u"A=B"},
                    QPDecodeCase{"TrailingEquals", u"abc=", qcLatin1, u"abc"},
                    QPDecodeCase{"OneDigitLeft", u"=4", qcLatin1, u"4"},
                    QPDecodeCase{"LowerCaseHex", u"=e9", qcLatin1, u"é"},
                    QPDecodeCase{"NotHex", u"=ZZ", qcLatin1, std::u16string(1, u'\0')},
                    QPDecodeCase{"BytesAsCharactersWithoutCharset", u"M=C3=BCller", qcLatin1,
                                 u"M\u00C3\u00BCller"},
                    QPDecodeCase{"Utf8", u"M=C3=BCller", qcUtf8, u"Müller"},
                    QPDecodeCase{"InvalidUtf8", u"Orl=E9ans", qcUtf8, u"Orl\uFFFDans"},
                    QPDecodeCase{"Windows1252", u"Orl=E9ans =80", qcWindows1252, u"Orléans €"},
                    QPDecodeCase{"RawCharactersPassThrough", u"Orléans=20Ж", qcUtf8, u"Orléans Ж"}),
    [](const auto& instance) { return instance.param.name; });

// The match ignores case and position in the list. ISO-8859-1 maps to Windows-1252, and an unknown
// or missing charset falls back to qcLatin1.
TEST(QPCharset, ReadFromTheParameters) {
  EXPECT_EQ(ParseQPCharset(u"CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE"), qcUtf8);
  EXPECT_EQ(ParseQPCharset(u"charset=utf-8"), qcUtf8);
  EXPECT_EQ(ParseQPCharset(u"ENCODING=QUOTED-PRINTABLE;CHARSET=Windows-1252;HOME"), qcWindows1252);
  EXPECT_EQ(ParseQPCharset(u"CHARSET=ISO-8859-1"), qcWindows1252);
  EXPECT_EQ(ParseQPCharset(u"CHARSET=KOI8-R"), qcLatin1);
  EXPECT_EQ(ParseQPCharset(u"ENCODING=QUOTED-PRINTABLE"), qcLatin1);
}

// A non-hex character counts as 0, so "x1" is 0*16+1 = 1. "20AC" sums to 2*4096+10*16+12 = 8364.
TEST(Hex, DigitsAndSums) {
  EXPECT_EQ(HexDigitValue(u'7'), 7);
  EXPECT_EQ(HexDigitValue(u'b'), 11);
  EXPECT_EQ(HexDigitValue(u'F'), 15);
  EXPECT_EQ(HexDigitValue(u'g'), 0);
  EXPECT_EQ(HexToInt(u"E9"), 233u);
  EXPECT_EQ(HexToInt(u"20AC"), 0x20ACu);
  EXPECT_EQ(HexToInt(u"x1"), 1u);
}

// Version 2.1 writes a bare ";PREF", while 3.0, 4.0 and no version write ";TYPE=PREF". Without a
// version the field type is the bare word. ftOther writes nothing in any version that has one.
TEST(Params, PreferredAndFieldTypeTexts) {
  EXPECT_EQ(PrefParam(false, vv21), u"");
  EXPECT_EQ(PrefParam(true, vv21), u";PREF");
  EXPECT_EQ(PrefParam(true, vv30), u";TYPE=PREF");
  EXPECT_EQ(PrefParam(true, vvNone), u";TYPE=PREF");
  struct Case {
    TvFieldType type;
    TvCardVersion version;
    std::u16string text;
  };
  const Case cases[] = {{ftHome, vvNone, u"HOME"},      {ftWork, vvNone, u"WORK"},
                        {ftOther, vvNone, u"OTHER"},    {ftWork, vv21, u";WORK"},
                        {ftOther, vv21, u""},           {ftHome, vv30, u";TYPE=HOME"},
                        {ftOther, vv30, u""},           {ftOther, vv40, u""}};
  for (const Case& c : cases)
    EXPECT_EQ(FieldTypeText(c.type, c.version), c.text) << int(c.type) << "/" << int(c.version);
}

// Parameters are matched by containment, ignoring case. With both HOME and WORK present, home
// wins.
TEST(Params, ParsedByContainment) {
  EXPECT_TRUE(IsPreferred(u"type=pref"));
  EXPECT_TRUE(IsPreferred(u"TYPE=WORK;PREF"));
  EXPECT_FALSE(IsPreferred(u"TYPE=WORK"));
  EXPECT_EQ(ParseFieldType(u"type=home,work"), ftHome);
  EXPECT_EQ(ParseFieldType(u"TYPE=WORK"), ftWork);
  EXPECT_EQ(ParseFieldType(u"INTERNET"), ftOther);
}

// Results are compared through Byte(), so the order inside a set does not matter. TEXTPHONE yields
// only ptTextPhone even though it contains "TEXT". WORK and PREF add no phone type.
TEST(Params, PhoneTypes) {
  const std::pair<std::u16string, TvPhoneTypes> cases[] = {
      {u"TYPE=WORK,VOICE;PREF", {ptVoice}},
      {u"type=cell,fax", {ptFax, ptCell}},
      {u"TEXT;VIDEO;PAGER", {ptText, ptVideo, ptPager}},
      {u"TYPE=TEXTPHONE", {ptTextPhone}},
      {u"TYPE=TEXTPHONE,TEXT", {ptText, ptTextPhone}},
      {u"TYPE=HOME", {}},
  };
  for (const auto& [params, types] : cases)
    EXPECT_EQ(ParsePhoneTypes(params).Byte(), types.Byte()) << std::string(params.begin(), params.end());
}

}  // namespace
}  // namespace tabulon
