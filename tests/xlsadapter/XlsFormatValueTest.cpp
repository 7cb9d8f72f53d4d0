/*
 * Checks XlsRenderValue, XlsFormatValue and XlsFormatHasDateTime against expected output. Most
 * number cases are rows of one value, one format and the expected text. The parameterized
 * RenderNumber test runs them, with one instantiation per topic. The Render helper turns the UTF-8
 * format into UTF-16 and the rendered text back into UTF-8. By default it uses the 1900 date
 * system and US English settings. The remaining tests call the functions directly to check
 * colours, the 1904 system, other locales, length limits, date/time detection and malformed
 * formats.
 */
#include "XlsAdapter/XlsFormatValue.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/PictureNumberFormat.h"
#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

// Only the Text of the rendering comes back, so colours and date flags are checked by calling
// XlsRenderValue directly.
std::string Render(const TCellVariant& value, const char* format, bool dates1904 = false,
                   const TLocaleSettings& settings = UsEnglishLocaleSettings()) {
  return ToUtf8(XlsRenderValue(value, FromUtf8(format), dates1904, settings).Text);
}

// One row: a value, a UTF-8 format, and the UTF-8 text expected with the default settings.
struct NumberCase {
  double value;
  const char* format;
  const char* text;
};

class RenderNumber : public testing::TestWithParam<NumberCase> {};

// On failure the message names the value and the format, because each suite holds many rows.
TEST_P(RenderNumber, ShowsWhatTheSpreadsheetShows) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(Render(c.value, c.format), c.text) << c.value << " with " << c.format;
}

// 0.125 rounds up to "0.13", but 2.675 gives "2.67": the nearest double to 2.675 lies just below
// it. "#" prints no leading zero (0.75 gives ".75"). Without a column width, the "*" fill leaves
// only its single space.
INSTANTIATE_TEST_SUITE_P(
    Numbers, RenderNumber,
    testing::Values(NumberCase{1234.5, "#,##0.00", "1,234.50"}, NumberCase{-1234.5, "0.00", "-1234.50"},
                    NumberCase{0.125, "0.00", "0.13"}, NumberCase{2.675, "0.00", "2.67"},
                    NumberCase{0.256, "0.00%", "25.60%"}, NumberCase{-0.125, "0.0%", "-12.5%"},
                    NumberCase{12345, "0.00E+00", "1.23E+04"}, NumberCase{1234.5678, "##0.0E+0", "1.2E+3"},
                    NumberCase{1.5, "General", "1.5"}, NumberCase{1.5, "", "1.5"},
                    NumberCase{1.5, "@", "1.5"}, NumberCase{1e-5, "General", "1E-5"},
                    NumberCase{0.75, "#.##", ".75"}, NumberCase{5, "???", "5"},
                    NumberCase{1234.5, "* #,##0", " 1,235"}));

// Commas after the last placeholder show thousands and millions.
INSTANTIATE_TEST_SUITE_P(
    Scaling, RenderNumber,
    testing::Values(NumberCase{12345678.9, "#,##0,\"K\"", "12,346K"},
                    NumberCase{1234.5678, "#,##0,\"K\"", "1K"}, NumberCase{1.5, "#,##0,\"K\"", "0K"},
                    NumberCase{-1234.5678, "#,##0,\"K\"", "-1K"},
                    NumberCase{2500000, "\"$\"#,##0,\"K\"", "$2,500K"},
                    NumberCase{987654321, "#,##0,,\"M\"", "988M"},
                    NumberCase{1234567, "0.0,,\" M\"", "1.2 M"},  // after the fraction too
                    NumberCase{1234567, "0,.0", "1234.6"},         // before the decimal point
                    NumberCase{1234567, "0, \"K\"", "1235 K"},
                    NumberCase{1234567, "#,##0", "1,234,567"},      // between placeholders: grouping
                    NumberCase{1234, "0\",\"", "1234,"},           // a quoted comma is text
                    NumberCase{1234, "0\\,", "1234,"},             // so is an escaped one
                    NumberCase{1234567, "0.0E+0,", "1.2E+6,"},     // no scaling with an exponent
                    NumberCase{1234.5, "#.000,\"K\"", "1.235K"},    // 1.2345 exactly, not 1234.5 / 1000
                    NumberCase{1234567, "[>999999]#.000,,\"M\";[>999]#.000,\"K\";#.000", "1.235M"},
                    NumberCase{45000.75, "[>999999]#.000,,\"M\";[>999]#.000,\"K\";#.000", "45.001K"}));

// A "." before a digit placeholder is a decimal point even where a date run
// could start.
INSTANTIATE_TEST_SUITE_P(
    LeadingDecimalPoint, RenderNumber,
    testing::Values(NumberCase{1234.5, ".00", "1234.50"}, NumberCase{0.5, ".00", ".50"},
                    NumberCase{1234.5, "\\ .00_)", " 1234.50 "}, NumberCase{0.25, "$.00", "$.25"},
                    NumberCase{0.125, ".0#%", "12.5%"}, NumberCase{45000, "yy.mm.dd", "23.03.15"},
                    NumberCase{45000.5, "h.mm", "12.00"}));

// Sections run positive;negative;zero;text. A chosen negative section prints no minus of its own,
// so -2.25 gives "$2.25". If no section's condition matches, as with 5 against "[>100]0", the
// result is a row of "#".
INSTANTIATE_TEST_SUITE_P(
    Sections, RenderNumber,
    testing::Values(NumberCase{-1234, "#,##0 _$;[Red]-#,##0 _$", "-1,234  "},
                    NumberCase{-2.25, "\"$\"#,##0.00;[Red]\"$\"#,##0.00", "$2.25"},
                    NumberCase{-2.25, "#,##0.00_);(#,##0.00)", "(2.25)"},
                    NumberCase{2.25, "#,##0.00_);(#,##0.00)", "2.25 "},
                    NumberCase{0, "0;-0;\"zero\"", "zero"}, NumberCase{-5, "0;-0", "-5"},
                    NumberCase{0, "0;0;", ""},  // an empty chosen section
                    NumberCase{5, "[>100]0", "###################"}, NumberCase{150, "[>100]0", "150"},
                    NumberCase{-1.5, "General;General", "1.5"},
                    NumberCase{5, "0;0;0;@;ignored", "5"}));

// The text between "[$" and "-" prints as a literal. A letter outside every set makes the whole
// section fall back to the general text, even after a colour tag. For -2 with "+0", the minus goes
// before the literal: "-+2".
INSTANTIATE_TEST_SUITE_P(
    Literals, RenderNumber,
    testing::Values(NumberCase{1234.5, "[$€-407] #,##0.00", "€ 1,234.50"},
                    NumberCase{1234.5, "#,##0.00 [$EUR]", "1,234.50 EUR"},
                    NumberCase{1.5, "0.0\" kg.\"", "1.5 kg."},  // quoted "." is no decimal point
                    NumberCase{3, "0 \"units\"", "3 units"}, NumberCase{10, "0\\0", "100"},
                    NumberCase{1.5, "0.0 kg", "1.5"},  // a letter outside every set: general text
                    NumberCase{1.5, "[Blue]0.0 kg", "1.5"}, NumberCase{-2, "+0", "-+2"},
                    NumberCase{5, "[unknown]0", "5"},
                    // currency signs are literals like "$"
                    NumberCase{1234.5, "£#,##0.00", "£1,234.50"},
                    NumberCase{1234.5, "#,##0.00 €", "1,234.50 €"},
                    NumberCase{1234.5, "_-* #,##0.00 €_-", "  1,234.50 € "},
                    NumberCase{1234.5, "¥#,##0;¥-#,##0", "¥1,235"}));

// Number runs with only literals between them make one picture.
INSTANTIATE_TEST_SUITE_P(
    PhonesAndZipCodes, RenderNumber,
    testing::Values(NumberCase{2125551234, "(###) ###-####", "(212) 555-1234"},
                    NumberCase{12345678.9, "(###) ###-####", "(1) 234-5679"},
                    NumberCase{5551234, "[<=9999999]###-####;(###) ###-####", "555-1234"},
                    NumberCase{2125551234, "[<=9999999]###-####;(###) ###-####", "(212) 555-1234"},
                    NumberCase{2125551234, "000\\-000\\-0000", "212-555-1234"},
                    NumberCase{2125551234, "\"+1 \"000\" \"000\" \"0000", "+1 212 555 1234"},
                    NumberCase{45000.75, "00000-0000", "00004-5001"}, NumberCase{123, "00000", "00123"},
                    NumberCase{1234, "[<=99999]00000;00000-0000", "01234"},
                    NumberCase{123456789, "[<=99999]00000;00000-0000", "12345-6789"}));

// A negative number's sign leads the literals that open the section.
INSTANTIATE_TEST_SUITE_P(
    Signs, RenderNumber,
    testing::Values(NumberCase{-2.25, "\"$\"#,##0.00", "-$2.25"},
                    NumberCase{-2.25, "[$€-407] #,##0.00", "-€ 2.25"},
                    NumberCase{-2, "\"Tel: \"0", "-Tel: 2"}, NumberCase{-1234.5, "£#,##0.00", "-£1,234.50"},
                    NumberCase{-2.25, "00000-0000", "-00000-0002"},
                    NumberCase{-1.5, "[h]\" h \"0", "-36 h -2"}));  // after other output: at the digits

// Serial 45000 is 15 March 2023 in the 1900 system. A serial outside the calendar prints "##" for
// its date parts, yet its fraction still gives a time: 0.9 of a day is 21:36.
INSTANTIATE_TEST_SUITE_P(
    DatesAndTimes, RenderNumber,
    testing::Values(NumberCase{45000, "mm/dd/YYYY", "03/15/2023"}, NumberCase{45000, "d-mmm-yy", "15-Mar-23"},
                    NumberCase{45000, "dddd, mmmm d, yyyy", "Wednesday, March 15, 2023"},
                    NumberCase{45000.5, "m/d/yy h:mm", "3/15/23 12:00"},
                    NumberCase{45000, "yyyy-mm-dd", "2023-03-15"}, NumberCase{45000, "dd.mm.yyyy", "15.03.2023"},
                    NumberCase{0.123456, "hh:mm:ss", "02:57:46"}, NumberCase{45000, "mmmm", "March"},
                    NumberCase{45000, "[$-F800]", "Wednesday, March 15, 2023"},
                    NumberCase{0.75, "[$-F400]", "6:00:00 PM"},
                    NumberCase{12345678.9, "yyyy", "##"},  // outside the calendar
                    NumberCase{12345678.9, "yyyy \"x\"", "## x"}, NumberCase{12345678.9, "h:mm", "21:36"},
                    NumberCase{std::numeric_limits<double>::infinity(), "mm/dd/yyyy", "##"},
                    NumberCase{std::numeric_limits<double>::quiet_NaN(), "0.00", "NAN"}));

// AM/PM anywhere in a section puts its hours on the 12-hour clock.
INSTANTIATE_TEST_SUITE_P(
    TwelveHourClock, RenderNumber,
    testing::Values(NumberCase{0.75, "h:mm AM/PM", "6:00 PM"}, NumberCase{0.25, "h:mm AM/PM", "6:00 AM"},
                    NumberCase{0, "h:mm:ss AM/PM", "12:00:00 AM"}, NumberCase{0.5, "hh:mm A/P", "12:00 P"},
                    NumberCase{0.75, "h:mm am/pm", "6:00 PM"},
                    NumberCase{0.75, "h:mm \"AM/PM\"", "18:00 AM/PM"}));

// "m" and "mm" are minutes after an hour or before a second.
INSTANTIATE_TEST_SUITE_P(
    Minutes, RenderNumber,
    testing::Values(NumberCase{1.75, "mm:ss", "00:00"}, NumberCase{1234.5678, "mm:ss", "37:37"},
                    NumberCase{1.75, "mm:ss,0", "00:00.0"}, NumberCase{1.0 + 1.5 / 86400, "mm:ss.00", "00:01.50"},
                    NumberCase{0.5 + 5.0 / 1440, "h \"h\" m", "12 h 5"},
                    NumberCase{0.5 + 5.0 / 1440, "h\\hmm", "12h05"},
                    NumberCase{0.5 + 5.0 / 1440, "[h]:mm", "12:05"}, NumberCase{45000, "mm/dd", "03/15"},
                    NumberCase{45000.5, "h:mmm", "12:Mar"}));  // "mmm" is always the month

// Formats read by the general rules alone: a fraction's "/" starts a date
// run (the date separator), its "?" are "#"; the letters A, P, Q and W on
// their own print as themselves.
INSTANTIATE_TEST_SUITE_P(
    NoSpecialReading, RenderNumber,
    testing::Values(NumberCase{1.5, "?/?", "2/2"}, NumberCase{1.5, "# ?\?/?\?", " 2/2"},
                    NumberCase{0.25, "?/?", "/"}, NumberCase{45000, "d a p q w", "15 a p q w"},
                    NumberCase{45000, "DD A", "15 A"}));

// Elapsed brackets count whole units from zero: 1.75 days is 42 hours or 2520 minutes, and half a
// day is 43200 seconds. A negative value keeps its sign.
INSTANTIATE_TEST_SUITE_P(
    ElapsedTime, RenderNumber,
    testing::Values(NumberCase{1.75, "[h]:mm:ss", "42:00:00"}, NumberCase{1.75, "[h]", "42"},
                    NumberCase{1.75, "[mm]:ss", "2520:00"}, NumberCase{0.5, "[ss]", "43200"},
                    NumberCase{1.0 / 24, "[hh]", "01"}, NumberCase{-1.75, "[h]", "-42"}));

// Even a format with its own quoted words leaves TRUE and FALSE unchanged.
TEST(RenderValue, BooleansAreTrueAndFalseUnderEveryFormat) {
  for (const char* format : {"", "0.00", "@", "\"yes\";\"no\"", "General"}) {
    EXPECT_EQ(Render(true, format), "TRUE") << format;
    EXPECT_EQ(Render(false, format), "FALSE") << format;
  }
}

TEST(RenderValue, AnEmptyCellIsEmptyText) { EXPECT_EQ(Render(TCellVariant{}, "0.00"), ""); }

// Text goes through the fourth section, or through a section holding "@". Under a number-only
// format it appears unchanged. An empty fourth section gives empty text.
TEST(RenderValue, TextUsesTheTextSection) {
  const std::u16string anne = u"Anne";
  const struct {
    const char* format;
    const char* text;
  } cases[] = {
      {"", "Anne"},         {"General", "Anne"},        {"@", "Anne"},
      {"0.00", "Anne"},     {"\"Name: \"@", "Name: Anne"}, {"0;0;0;@\" !\"", "Anne !"},
      {"0;0;0;", ""},       {"@ z", "Anne"},  // a character no step takes: the text unchanged
      {"[$-409]@", "Anne"}, {"[Red]@ _)", "Anne  "},  {"@ €", "Anne €"},
  };
  for (const auto& c : cases) EXPECT_EQ(Render(anne, c.format), c.text) << c.format;
  EXPECT_EQ(Render(std::u16string(u"#N/A"), "0.00"), "#N/A");
}

// Colours are packed with red in the low byte: Red is 0x0000FF, Blue is 0xFF0000. Text under a
// number-only section gets no colour, so "[Yellow]0.00" gives none.
TEST(RenderValue, ColourTags) {
  const struct {
    TCellVariant value;
    const char* format;
    std::optional<int32_t> color;
  } cases[] = {
      {-1234.0, "#,##0 _$;[Red]-#,##0 _$", 0x0000FF},
      {1234.0, "#,##0 _$;[Red]-#,##0 _$", std::nullopt},
      {5.0, "[Green]0", 0x008000},
      {5.0, "[green]0", std::nullopt},  // names match exactly
      {-5.0, "[Cyan]0;[Magenta]0", 0xFF00FF},
      {5.0, "0[Red]", std::nullopt},  // only at the start of a section
      {std::u16string(u"Anne"), "[Blue]@", 0xFF0000},
      {std::u16string(u"Anne"), "[Yellow]General", 0x00FFFF},
      {std::u16string(u"Anne"), "[Yellow]0.00", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(XlsRenderValue(c.value, FromUtf8(c.format), false, UsEnglishLocaleSettings()).Color, c.color)
        << c.format;
}

// XlsFormatValue reports the colour through its reference argument and leaves it untouched when
// the format has no tag.
TEST(RenderValue, FormatValueChangesTheColourOnlyWhenTheFormatNamesOne) {
  int32_t color = 0x123456;
  EXPECT_EQ(XlsFormatValue(5.0, u"0", false, color, UsEnglishLocaleSettings()), u"5");
  EXPECT_EQ(color, 0x123456);
  EXPECT_EQ(XlsFormatValue(5.0, u"[White]0", false, color, UsEnglishLocaleSettings()), u"5");
  EXPECT_EQ(color, 0xFFFFFF);
}

// 45000 moves from 15 March 2023 to 16 March 2027.
TEST(RenderValue, DatesFromNineteenOFourAreLater) {
  EXPECT_EQ(Render(45000.0, "mm/dd/yyyy", true), "03/16/2027");  // 1462 days later
  EXPECT_EQ(Render(1.75, "[h]:mm", true), "42:00");            // durations are not moved
}

// The locale changes separators and month names but not the field order: "mm/dd/yyyy" still puts
// the month first, as "03.15.2023". A "," in a seconds run is the decimal point and takes the
// locale's separator.
TEST(RenderValue, FollowsTheLocale) {
  TLocaleSettings german = UsEnglishLocaleSettings();
  german.DecimalSeparator = u",";
  german.ThousandsSeparator = u".";
  german.DateSeparator = u".";
  german.LongMonthNames[2] = u"März";
  EXPECT_EQ(Render(1234.5, "#,##0.00", false, german), "1.234,50");
  EXPECT_EQ(Render(1.5, "General", false, german), "1,5");
  EXPECT_EQ(Render(45000.0, "mm/dd/yyyy", false, german), "03.15.2023");
  EXPECT_EQ(Render(45000.0, "d mmmm", false, german), "15 März");
  EXPECT_EQ(Render(1.75, "mm:ss,0", false, german), "00:00,0");
}

// 224 zeros still render, with the 1 in the last place. 225 placeholders, or 225 letters inside
// brackets, throw ENumberFormatError.
TEST(RenderValue, PicturesLongerThan224CharactersFail) {
  const std::string zeros(225, '0');
  EXPECT_THROW(Render(1.0, zeros.c_str()), ENumberFormatError);
  EXPECT_THROW(Render(1.0, ("[" + std::string(225, 'h') + "]").c_str()), ENumberFormatError);
  EXPECT_EQ(Render(1.0, zeros.substr(1).c_str()), std::string(223, '0') + "1");
  EXPECT_EQ(Render(std::u16string(u"x"), zeros.c_str()), "x");  // text needs no picture
}

// Literals between placeholders cost the picture one character each, as
// they do in the format: 74 escaped hyphens leave it at 149 characters.
TEST(RenderValue, EscapedLiteralsDoNotLengthenThePicture) {
  // Each pass adds three format characters but only two picture characters. The value 1 lands in
  // the last placeholder, so only the final pair ends in "1".
  std::string format = "0";
  std::string expected = "0";
  for (int i = 0; i < 74; ++i) {
    format += "\\-0";
    expected += i < 73 ? "-0" : "-1";
  }
  EXPECT_EQ(Render(1.0, format.c_str()), expected);
  // Five placeholders take 12345 one digit each. The escaped ".", "E", "+" and "," and the quoted
  // "#0." all stay literals: 1.2E+3,4 #0.5.
  EXPECT_EQ(Render(12345.0, "0\\.0\\E\\+0\\,0 \"#0.\"0"), "1.2E+3,4 #0.5");  // still literals
}

// A cell holds at most kMaxCellTextLength characters: a format cannot make
// its text much longer, however often it repeats the text or a whole date.
TEST(RenderValue, RenderingStopsOnceTheCellIsFull) {
  // Ten "@" on 20000 characters give 40000, two whole copies: rendering stops after the copy that
  // fills the cell, and it never cuts a copy short.
  const TLocaleSettings& us = UsEnglishLocaleSettings();
  const std::u16string text(20000, u'x');
  EXPECT_EQ(XlsRenderValue(text, std::u16string(10, u'@'), false, us).Text.size(), 40000u);
  EXPECT_EQ(XlsRenderValue(text, u"\"<\"@\">\"", false, us).Text, u"<" + text + u">");
  const std::u16string longText(65535, u'y');
  EXPECT_EQ(XlsRenderValue(longText, u"@", false, us).Text, longText);  // one copy is never cut

  // Each "c" writes the 21-character general date-time, "3/15/2023 12:00:00 PM". The output passes
  // the cap by less than 8000 characters.
  const std::u16string dates = XlsRenderValue(45000.5, std::u16string(4000, u'c'), false, us).Text;
  EXPECT_GE(dates.size(), kMaxCellTextLength);
  EXPECT_LT(dates.size(), kMaxCellTextLength + 8000);
  EXPECT_EQ(dates.substr(0, 42), u"3/15/2023 12:00:00 PM3/15/2023 12:00:00 PM");
  // 60000 "d" letters would repeat day names far past the cap, yet the same bound holds.
  const std::u16string names = XlsRenderValue(45000.5, std::u16string(60000, u'd'), false, us).Text;
  EXPECT_LT(names.size(), kMaxCellTextLength + 8000);
}

TEST(HasDateTime, TellsDateFromTimeFormats) {
  const struct {
    const char* format;
    bool date;
    bool time;
  } cases[] = {
      {"0.00", false, false},        {"", false, false},           {"mm/dd/yyyy", true, false},
      {"DD-MMM-YY", true, false},    {"h:mm AM/PM", false, true},  {"h:mm:ss AM/PM", false, true},
      {"mm:ss", false, true},        {"mm:ss,0", false, true},     {"[h]:mm:ss", false, true},
      {"m/d/yy h:mm", true, true},   {"[$-F800]", true, false},    {"[$-F400]", false, true},
      {"\"dd\"0", false, false},     {"[>100]mm/dd;0", false, false},
  };
  for (const auto& c : cases) {
    // Both flags start at the opposite of the expected value, so the test proves that each one is
    // written. The return value is true when either flag is set.
    bool date = !c.date, time = !c.time;
    EXPECT_EQ(XlsFormatHasDateTime(FromUtf8(c.format), date, time, UsEnglishLocaleSettings()), c.date || c.time)
        << c.format;
    EXPECT_EQ(date, c.date) << c.format;
    EXPECT_EQ(time, c.time) << c.format;
  }
}

// Each broken format must render without throwing, both for a negative number and for text.
TEST(RenderValue, MalformedFormatsRenderSomething) {
  for (const char* format : {"[", "[$", "\"", "\\", "*", "_", "[<", "[<=abc]0", "[h", "]", "E+", "0E+",
                             ";;;;;", "@@", "0\"", "[Red", "yyyy\\", "[$-F800", "0.0.0,,,"}) {
    EXPECT_NO_THROW(Render(-1.5, format)) << format;
    EXPECT_NO_THROW(Render(std::u16string(u"x"), format)) << format;
  }
}

}  // namespace
}  // namespace tabulon
