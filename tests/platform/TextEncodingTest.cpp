/*
 * Checks the text conversions of platform/TextEncoding: UTF-16 to UTF-8 and back, Windows-1252
 * both ways, and upper-casing. Plain tests cover round trips, appends and surrogates around piece
 * ends. Two parameterized suites run tables of malformed UTF-8 and of case rows, and the malformed
 * cases are named after their `name` field.
 */
#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace tabulon {
namespace {

TEST(Utf8, RoundTripsEveryPlane) {
  // The text mixes characters of one, two, three and four UTF-8 bytes. The emoji is a surrogate
  // pair in UTF-16, so the round trip has to join the pair on encoding and split it again on
  // decoding.
  const std::u16string text = u"Orléans €  \U0001F600 Ω";
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  EXPECT_EQ(ToUtf8(u"é€"), "\xC3\xA9\xE2\x82\xAC");
}

TEST(Utf8, LoneSurrogateBecomesReplacement) {
  // 0xD800 is a high surrogate followed by 'b' rather than a low one, and 0xDC00 is a low
  // surrogate with no high one before it. Each becomes its own three-byte U+FFFD.
  const std::u16string lone = {u'a', 0xD800, u'b', 0xDC00};
  EXPECT_EQ(ToUtf8(lone), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

// Appending leaves what was there and gives exactly the text's bytes, a
// short text as a long one (encoded a piece at a time).
TEST(Utf8, AppendsExactlyTheBytesOfShortAndLongTexts) {
  // The piece is 6 UTF-16 units, because the emoji takes two, and it encodes to 11 bytes. One
  // repeat gives 11 bytes and 2000 repeats give 22000.
  const std::u16string piece = u"abé€😀";  // 1 + 1 + 2 + 3 + 4 bytes
  const std::string bytes = "ab\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  for (const size_t repeats : {size_t{1}, size_t{2000}}) {
    std::u16string text;
    std::string expected = "kept";
    for (size_t i = 0; i < repeats; ++i) {
      text += piece;
      expected += bytes;
    }
    // The output starts with "kept", so the check fails if AppendUtf8 clears or overwrites the
    // string instead of appending to it.
    std::string out = "kept";
    AppendUtf8(out, text);
    EXPECT_EQ(out, expected) << repeats;
  }
}

// A long text is encoded in pieces: a surrogate pair at any position
// around a piece's end stays one character, and a lone surrogate there is
// one replacement.
TEST(Utf8, PairsAndLoneSurrogatesAcrossPieceEnds) {
  // Twelve pad lengths move the pair and the lone surrogates across a span of offsets. The `<<
  // pad` names the failing offset.
  for (size_t pad = 250; pad < 262; ++pad) {
    const std::u16string ascii(pad, u'x');
    const std::u16string pair = ascii + u"\U0001F600" + u"y";
    EXPECT_EQ(ToUtf8(pair), std::string(pad, 'x') + "\xF0\x9F\x98\x80y") << pad;
    // The first 0xD83D is followed by 'y' instead of a low surrogate. The second is the text's
    // last unit, with nothing after it.
    const std::u16string lone = ascii + std::u16string{0xD83D, u'y', 0xD83D};
    EXPECT_EQ(ToUtf8(lone), std::string(pad, 'x') + "\xEF\xBF\xBDy\xEF\xBF\xBD") << pad;
  }
}

struct BadUtf8Case {
  const char* name;
  std::string bytes;
  std::u16string decoded;
};

class BadUtf8 : public testing::TestWithParam<BadUtf8Case> {};

TEST_P(BadUtf8, EachMalformedSequenceIsOneReplacement) {
  // Every case must be reported invalid and must still decode, with U+FFFD in place of the bad
  // bytes.
  EXPECT_FALSE(IsValidUtf8(GetParam().bytes));
  EXPECT_EQ(FromUtf8(GetParam().bytes), GetParam().decoded);
}

// The table shows the replacement rule. A sequence that starts well but is cut short gives one
// U+FFFD: "\xE2\x82" becomes one U+FFFD, even before 'z'. A lead byte that cannot start a valid
// sequence with the byte after it (overlong, surrogate, beyond U+10FFFF) gives one U+FFFD per
// byte: "\xC0\xAF" becomes two.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadUtf8,
    testing::Values(
        BadUtf8Case{"LoneContinuation", "a\x80z", u"a\uFFFDz"},
        BadUtf8Case{"Truncated", "a\xE2\x82", u"a\uFFFD"},
        BadUtf8Case{"TruncatedBeforeAscii", "\xE2\x82z", u"\uFFFDz"},
        BadUtf8Case{"Overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
        BadUtf8Case{"OverlongThreeBytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        BadUtf8Case{"Surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        BadUtf8Case{"BeyondUnicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        BadUtf8Case{"Latin1Byte", "Orl\xE9" "ans", u"Orl\uFFFDans"}),
    [](const auto& instance) { return instance.param.name; });

TEST(Windows1252, MapsTheHighBlockBothWays) {
  // é keeps its code as byte 0xE9, while € and Ÿ come from the 0x80–0x9F block. Ω has no byte and
  // is written as '?'.
  EXPECT_EQ(ToWindows1252(u"é€Ÿ"), "\xE9\x80\x9F");
  EXPECT_EQ(FromWindows1252("\xE9\x80\x9F"), u"é€Ÿ");
  EXPECT_EQ(ToWindows1252(u"Ω"), "?");
}

TEST(Windows1252, KnowsWhichCharactersItHas) {
  // The accepted characters include both ends of the Latin-1 range and characters of the high
  // block such as € and U+2122. U+0080 is rejected because its byte holds €.
  for (char16_t c : {u'a', u'\u00A0', u'é', u'ÿ', u'€', u'Ÿ', u'\u2122'})
    EXPECT_TRUE(IsWindows1252Char(c)) << static_cast<int>(c);
  for (char16_t c : {u'\u0081', u'\u008D', u'\u008F', u'\u0090', u'\u009D', u'\u0080', u'Ω'})
    EXPECT_FALSE(IsWindows1252Char(c)) << static_cast<int>(c);
}

TEST(Windows1252, UndefinedBytesKeepTheirCode) {
  // Decoding is not the inverse of IsWindows1252Char. These bytes decode to U+0081 and U+008D,
  // which the test above reports as absent.
  EXPECT_EQ(FromWindows1252("\x81\x8D"), u"\u0081\u008D");
}

struct CaseRow {
  std::u16string In;
  std::u16string Out;
};

class UnicodeUpperTest : public testing::TestWithParam<CaseRow> {};

// The whole converted string is compared, so a changed length fails as well as a wrong letter.
TEST_P(UnicodeUpperTest, MapsEachCharacterToItsUpperCase) {
  EXPECT_EQ(UnicodeUpper(GetParam().In), GetParam().Out);
}

// ß stays as it is, since its upper case is two letters. The Deseret row needs the surrogate pair
// mapped as one code point. The lone surrogate passes through while its neighbours change. The CJK
// characters have no case.
INSTANTIATE_TEST_SUITE_P(
    Rows, UnicodeUpperTest,
    testing::Values(CaseRow{u"Sheet1", u"SHEET1"}, CaseRow{u"", u""},
                    CaseRow{u"\u00fcbersicht", u"\u00dcBERSICHT"},          // German
                    CaseRow{u"\u03b1\u03b2\u03b3", u"\u0391\u0392\u0393"},  // Greek
                    CaseRow{u"\u043a\u043e\u043d", u"\u041a\u041e\u041d"},  // Cyrillic
                    CaseRow{u"stra\u00dfe", u"STRA\u00dfE"},  // no one-to-one mapping
                    CaseRow{u"\U00010428", u"\U00010400"},    // Deseret, beyond the BMP
                    CaseRow{u"a\xd800z", u"A\xd800Z"},        // a lone surrogate stays
                    CaseRow{u"\u65e5\u672c", u"\u65e5\u672c"}));

}  // namespace
}  // namespace tabulon
