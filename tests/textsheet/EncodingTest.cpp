/*
 * Checks how the reader chooses an encoding and decodes with it, comparing the guessed name, where
 * the guess came from and the decoded rows. Together the cases rank the sources: a given encoding
 * beats a byte order mark and the content, valid UTF-8 content beats the locale code page, and
 * that code page beats the Windows-1252 default. Further tests cover characters split across 64
 * KiB blocks, invalid bytes replaced and counted, refused names, and how names and locales map to
 * encodings.
 */
#include <gtest/gtest.h>

#include "TextSheet/LocaleCodePage.h"
#include "TextSheet/TextDecoder.h"
#include "TextSheet/TextSheetError.h"
#include "tests/textsheet/ReadAll.h"

namespace tabulon {
namespace {

using EFrom = TDelimitedTextGuesses::EFrom;
using testing::DelimiterOption;
using testing::EncodingOption;
using testing::LocaleOption;
using testing::ReadAll;
using testing::TRows;

// Writes the byte order mark, then each code unit as two bytes, high byte first only for
// big-endian; a character beyond the BMP is already two surrogate units in a u16 literal, so it
// becomes four bytes.
std::string Utf16(std::u16string_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : text) {
    // For u'a' (0x0061) hi is 0 and lo is 0x61, so little-endian output is "a" followed by NUL.
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return bytes;
}

struct EncodingCase {
  const char* name;
  std::string bytes;
  TDelimitedTextOptions options;
  std::string encoding;
  EFrom from;
  TRows rows;
};

class Encoding : public ::testing::TestWithParam<EncodingCase> {};

// Zero replaced characters shows every byte was valid in the encoding that was chosen.
TEST_P(Encoding, IsFoundAndDecoded) {
  const auto result = ReadAll(GetParam().bytes, GetParam().options);
  EXPECT_EQ(result.Guesses.Encoding, GetParam().encoding);
  EXPECT_EQ(result.Guesses.EncodingFrom, GetParam().from);
  EXPECT_EQ(result.Rows, GetParam().rows);
  EXPECT_EQ(result.Report.ReplacedCharacters, 0u);
}

// The same two rows are reached from UTF-8, UTF-16 and Windows-1252 bytes, with semicolon or tab
// delimiters.
const TRows kZoe = {{"Name", "City"}, {"Zoë", "Orléans"}};

// GivenUtf16FollowsTheMark takes its byte order from the mark although the source stays Options; a
// locale of UTF-8 or an unknown name gives way to Windows-1252 reported as Default;
// GivenOverridesValidUtf8 decodes UTF-8 bytes as Windows-1252, two characters per accent.
INSTANTIATE_TEST_SUITE_P(
    Cases, Encoding,
    ::testing::Values(
        EncodingCase{"Utf8", "Name;City\nZo\xC3\xAB;Orl\xC3\xA9" "ans\n", {}, "UTF-8",
                     EFrom::Content, kZoe},
        EncodingCase{"Utf8Bom", "\xEF\xBB\xBFName;City\nZo\xC3\xAB;Orl\xC3\xA9" "ans\n", {},
                     "UTF-8", EFrom::ByteOrderMark, kZoe},
        EncodingCase{"Ascii", "Name,City\nAnn,Paris\n", {}, "UTF-8", EFrom::Content,
                     {{"Name", "City"}, {"Ann", "Paris"}}},
        EncodingCase{"Utf16Le", Utf16(u"Name\tCity\r\nZoë\tOrléans\r\n", false), {}, "UTF-16LE",
                     EFrom::ByteOrderMark, kZoe},
        EncodingCase{"Utf16Be", Utf16(u"Name\tCity\r\nZoë\tOrléans\r\n", true), {}, "UTF-16BE",
                     EFrom::ByteOrderMark, kZoe},
        EncodingCase{"Utf16BeyondTheBmp", Utf16(u"a,b\n\U0001F600,東京\n", false), {}, "UTF-16LE",
                     EFrom::ByteOrderMark, {{"a", "b"}, {"😀", "東京"}}},
        EncodingCase{"Windows1252", "Name;City\nZo\xEB;Orl\xE9" "ans\n", {}, "Windows-1252",
                     EFrom::Default, kZoe},
        EncodingCase{"Windows1252Euro", "a;b\n\x80 5;\x93q\x94\n", {}, "Windows-1252",
                     EFrom::Default, {{"a", "b"}, {"€ 5", "“q”"}}},
        EncodingCase{"Windows1250FromLocale", "a;b\n\xA3\xF3" "d\x9F;\x8A" "koda\n",
                     LocaleOption("CP1250"), "Windows-1250", EFrom::Locale,
                     {{"a", "b"}, {"Łódź", "Škoda"}}},
        EncodingCase{"Windows1251FromLocale", "a;b\n\xCF\xB8\xF2\xF0;\xB9" "5\n",
                     LocaleOption("CP1251"), "Windows-1251", EFrom::Locale,
                     {{"a", "b"}, {"Пётр", "№5"}}},
        EncodingCase{"ValidUtf8BeatsTheLocale", "a;b\nZo\xC3\xAB;x\n", LocaleOption("CP1251"),
                     "UTF-8", EFrom::Content, {{"a", "b"}, {"Zoë", "x"}}},
        EncodingCase{"Utf8LocaleFallsBackTo1252", "a;b\nZo\xEB;x\n", LocaleOption("UTF-8"),
                     "Windows-1252", EFrom::Default, {{"a", "b"}, {"Zoë", "x"}}},
        EncodingCase{"UnknownLocaleCodePageFallsBackTo1252", "a;b\nZo\xEB;x\n",
                     LocaleOption("NO-SUCH-SET"), "Windows-1252", EFrom::Default,
                     {{"a", "b"}, {"Zoë", "x"}}},
        EncodingCase{"GivenOverridesValidUtf8", "a;b\n\xC3\xA9;x\n", EncodingOption("windows-1252"),
                     "Windows-1252", EFrom::Options, {{"a", "b"}, {"Ã©", "x"}}},
        EncodingCase{"Given1251ByNumber", "a;b\n\xCF\xB8\xF2\xF0;x\n", EncodingOption("1251"),
                     "Windows-1251", EFrom::Options, {{"a", "b"}, {"Пётр", "x"}}},
        EncodingCase{"GivenUtf16FollowsTheMark", Utf16(u"a;b\n", true), EncodingOption("utf-16"),
                     "UTF-16BE", EFrom::Options, {{"a", "b"}}},
        EncodingCase{"GivenShiftJis", "a,b\n\x93\x8C\x8B\x9E,x\n", EncodingOption("CP932"), "CP932",
                     EFrom::Options, {{"a", "b"}, {"東京", "x"}}}),
    [](const auto& instance) { return instance.param.name; });

// About 200000 bytes of ASCII rows, more than three 64 KiB blocks, come before the only non-ASCII
// bytes, so the guess must reach the last row.
TEST(Encoding, GuessedFromTheFirstNonAsciiBytesWhereverTheyAre) {
  std::string rows;
  while (rows.size() < 200000) rows += "Ann,Paris\n";
  const auto latin = ReadAll(rows + "Zo\xEB,Orl\xE9" "ans\n");
  EXPECT_EQ(latin.Guesses.Encoding, "Windows-1252");
  EXPECT_EQ(latin.Rows.back(), (std::vector<std::string>{"Zoë", "Orléans"}));
  const auto utf8 = ReadAll(rows + "Zo\xC3\xAB,Orl\xC3\xA9" "ans\n");
  EXPECT_EQ(utf8.Guesses.Encoding, "UTF-8");
  EXPECT_EQ(utf8.Rows.back(), (std::vector<std::string>{"Zoë", "Orléans"}));
}

// A character whose bytes straddle the reader's 64 KiB blocks, in each
// encoding that spends several bytes on it.
TEST(Encoding, ACharacterSplitBetweenBlocksIsWhole) {
  // The UTF-8 sequence starts at offset 65535 − shift, so the block boundary falls after its
  // first, second or third byte for shift 0 to 2, and just after it for shift 3.
  for (size_t shift = 0; shift < 4; ++shift) {
    const std::string pad(65536 - 1 - shift, '\n');  // blank rows up to the block's end
    const auto utf8 = ReadAll(pad + "\xF0\x9F\x98\x80,\xC3\xA9\n");
    EXPECT_EQ(utf8.Rows.back(), (std::vector<std::string>{"😀", "é"}));
    EXPECT_EQ(utf8.Report.ReplacedCharacters, 0u);
    const auto sjis = ReadAll(pad + "\x93\x8C\x8B\x9E,a\n", EncodingOption("CP932"));
    EXPECT_EQ(sjis.Rows.back(), (std::vector<std::string>{"東京", "a"}));
    EXPECT_EQ(sjis.Report.ReplacedCharacters, 0u);
    // After the two-byte mark and 32767 − shift units, the surrogate pair starts at byte 65536 −
    // 2·shift; for shift 1 the block ends between its two units.
    const auto utf16 =
        ReadAll(Utf16(std::u16string(32767 - shift, u'\n') + u"\U0001F600,a\n", false));
    EXPECT_EQ(utf16.Rows.back(), (std::vector<std::string>{"😀", "a"}));
  }
}

TEST(Encoding, GivenUtf16ReadsAFileWithoutByteOrderMark) {
  // Dropping two bytes removes the mark that Utf16 wrote.
  const std::string withoutMark = Utf16(u"Name;City\nZoë;Orléans\n", false).substr(2);
  EXPECT_THROW(ReadAll(withoutMark), ETextSheetError);  // NUL bytes: not text
  // With the encoding named, the same bytes decode to the rows.
  const auto result = ReadAll(withoutMark, EncodingOption("UTF-16LE"));
  EXPECT_EQ(result.Rows, kZoe);
  EXPECT_EQ(ReadAll(Utf16(u"a;b\n", true).substr(2), EncodingOption("UTF-16BE")).Rows,
            (TRows{{"a", "b"}}));
}

TEST(Encoding, InvalidBytesAreReplacedAndCounted) {
  // Under forced UTF-8 each invalid spot becomes one U+FFFD and counts once: two here, one in each
  // cell.
  const auto forced = ReadAll("a,b\nOrl\xE9" "ans,\xC3\n", EncodingOption("UTF-8"));
  EXPECT_EQ(forced.Rows[1], (std::vector<std::string>{"Orl\uFFFD" "ans", "\uFFFD"}));
  EXPECT_EQ(forced.Report.ReplacedCharacters, 2u);
  // One message carries both the count and the encoding name.
  const auto messages = WarningMessages(forced.Report, forced.Guesses.Encoding);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("2 characters"), std::string::npos);
  EXPECT_NE(messages[0].find("UTF-8"), std::string::npos);

  // 0x98 is no character of Windows-1251; an odd byte ends UTF-16 text.
  EXPECT_EQ(ReadAll("a;\x98\n", EncodingOption("CP1251")).Report.ReplacedCharacters, 1u);
  // The mark and "a,b" make eight bytes; the extra byte leaves half a code unit, counted as one
  // replacement.
  EXPECT_EQ(ReadAll(Utf16(u"a,b", false) + "x").Report.ReplacedCharacters, 1u);
}

TEST(Encoding, AnUnknownNameIsRefused) {
  EXPECT_THROW(ReadAll("a,b\n", EncodingOption("klingon-7")), ETextSheetError);
  try {
    EncodingNamed("klingon-7");
  } catch (const ETextSheetError& e) {
    // The message lists what may be named instead.
    EXPECT_TRUE(std::string_view(e.what()).starts_with(
        "The encoding \"klingon-7\" is not one this program knows. Known encodings: UTF-8, "
        "UTF-16"))
        << e.what();
  }
}

// Case, a space or hyphen, a "cp" or "windows" prefix and a bare number all resolve to one
// canonical Name; "UTF-16" with no order resolves to UTF-16LE.
TEST(Encoding, NamesAreTakenAsUsersWriteThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"utf8", "UTF-8"},           {"UTF-16", "UTF-16LE"},      {"utf-16be", "UTF-16BE"},
      {"cp1252", "Windows-1252"},  {"1250", "Windows-1250"},    {"windows-1251", "Windows-1251"},
      {"Windows 1257", "Windows-1257"}, {"iso-8859-2", "ISO-8859-2"}, {"koi8-r", "KOI8-R"},
  };
  for (const auto& [given, shown] : cases) EXPECT_EQ(EncodingNamed(given).Name, shown) << given;
}

// The language and region pick the code page (zh_TW and zh_CN differ); a UTF-8 suffix changes
// nothing, a KOI8-R suffix is returned as is, and C, POSIX, C.UTF-8 and empty give an empty
// string.
TEST(LocaleCodePage, IsTheCodePageWindowsUsesForTheLanguage) {
  const std::pair<const char*, const char*> cases[] = {
      {"pl_PL.UTF-8", "CP1250"}, {"cs_CZ", "CP1250"},       {"ru_RU.UTF-8", "CP1251"},
      {"uk_UA.utf8", "CP1251"},  {"de_DE.UTF-8", "CP1252"}, {"en_US", "CP1252"},
      {"el_GR.UTF-8", "CP1253"}, {"tr_TR", "CP1254"},       {"ja_JP.UTF-8", "CP932"},
      {"zh_TW.UTF-8", "CP950"},  {"zh_CN.UTF-8", "CP936"},  {"sr_RS@latin", "CP1250"},
      {"ru_RU.KOI8-R", "KOI8-R"}, {"C", ""},                {"POSIX", ""},
      {"C.UTF-8", ""},           {"", ""},
  };
  for (const auto& [locale, codePage] : cases) EXPECT_EQ(CodePageOfLocale(locale), codePage) << locale;
}

}  // namespace
}  // namespace tabulon
