/*
 * Checks how TCLocaleInfo, the strings a C library reports in strftime form, becomes
 * TLocaleSettings with UTF-16 separators, format patterns and month and day names. Each category
 * falls back to the US English value on its own when the info marks it as C or leaves a string
 * empty. ReadUserCLocale and ReadCLocale fill the info from the environment or from a named
 * locale, and both must leave the program's own locale as it was. FirstDateField reads the order
 * of fields from a pattern.
 */
#include "platform/LocaleSettings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace tabulon {
namespace {

// What glibc reports for de_DE.UTF-8.
TCLocaleInfo GermanInfo() {
  // Hand-built, so these tests do not depend on the locales installed on the machine.
  TCLocaleInfo info;
  // False marks the numeric and time categories as coming from a real locale rather than C.
  info.NumericIsC = info.TimeIsC = false;
  info.RadixChar = ",";
  info.ThousandsSep = ".";
  // The strftime pattern %d.%m.%Y becomes dd.mm.yyyy, and its "." becomes the date separator.
  info.DateFormat = "%d.%m.%Y";
  // %T is expanded to hh:nn:ss for the long time and hh:nn for the short time, with n for minutes.
  info.TimeFormat = "%T";
  // Empty strings make AmString and PmString fall back to AM and PM.
  info.AmString = info.PmString = "";
  info.ShortMonthNames = {"Jan", "Feb", "M\xC3\xA4r", "Apr", "Mai", "Jun",
                          "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
  info.LongMonthNames = {"Januar", "Februar", "M\xC3\xA4rz", "April", "Mai", "Juni",
                         "Juli", "August", "September", "Oktober", "November", "Dezember"};
  info.ShortDayNames = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
  info.LongDayNames = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
  return info;
}

TEST(LocaleSettings, TheCLocaleIsUsEnglish) {
  // A default TCLocaleInfo gives the US English settings.
  const TLocaleSettings s = LocaleSettingsFromCLocale(TCLocaleInfo{});
  EXPECT_EQ(s.DecimalSeparator, u".");
  EXPECT_EQ(s.ThousandsSeparator, u",");
  EXPECT_EQ(s.DateSeparator, u"/");
  EXPECT_EQ(s.TimeSeparator, u":");
  EXPECT_EQ(s.ShortDateFormat, u"M/d/yyyy");
  EXPECT_EQ(s.AmString, u"AM");
  EXPECT_EQ(s.PmString, u"PM");
  EXPECT_EQ(s.LongMonthNames[11], u"December");
  EXPECT_EQ(s.ShortDayNames[0], u"Sun");
}

TEST(LocaleSettings, TakesWhatTheLocaleReports) {
  const TLocaleSettings s = LocaleSettingsFromCLocale(GermanInfo());
  EXPECT_EQ(s.DecimalSeparator, u",");
  EXPECT_EQ(s.ThousandsSeparator, u".");
  EXPECT_EQ(s.DateSeparator, u".");
  EXPECT_EQ(s.TimeSeparator, u":");
  EXPECT_EQ(s.ShortDateFormat, u"dd.mm.yyyy");
  EXPECT_EQ(s.LongDateFormat, u"dddd, d mmmm yyyy");
  EXPECT_EQ(s.LongTimeFormat, u"hh:nn:ss");
  EXPECT_EQ(s.ShortTimeFormat, u"hh:nn");
  EXPECT_EQ(s.LongMonthNames[2], u"März");
  EXPECT_EQ(s.LongDayNames[3], u"Mittwoch");
  EXPECT_EQ(s.AmString, u"AM");  // the locale gives none
}

// With TimeIsC set, only the date and time values drop to US English while the decimal comma
// stays. One empty month name is replaced by its English name alone.
TEST(LocaleSettings, EachCategoryFallsBackOnItsOwn) {
  TCLocaleInfo info = GermanInfo();
  info.TimeIsC = true;
  info.LongMonthNames[0] = "";
  const TLocaleSettings s = LocaleSettingsFromCLocale(info);
  EXPECT_EQ(s.DecimalSeparator, u",");
  EXPECT_EQ(s.ShortDateFormat, u"M/d/yyyy");
  EXPECT_EQ(s.LongMonthNames[0], u"January");
}

// A separator is taken only from punctuation between fields. The CJK characters are kept as
// literal text in the pattern, so "/" stays the separator. %H%M has nothing between its fields, so
// ":" is used.
TEST(LocaleSettings, SeparatorsArePunctuation) {
  TCLocaleInfo info = GermanInfo();
  info.DateFormat = "%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5";  // %Y年%m月%d日
  info.TimeFormat = "%H%M";
  const TLocaleSettings s = LocaleSettingsFromCLocale(info);
  EXPECT_EQ(s.ShortDateFormat, u"yyyy年mm月dd日");
  EXPECT_EQ(s.DateSeparator, u"/");
  EXPECT_EQ(s.TimeSeparator, u":");
}

// The fallback "," would equal the decimal ",", so "." is used instead.
TEST(LocaleSettings, AThousandsSeparatorNeverEqualsTheDecimalOne) {
  TCLocaleInfo info = GermanInfo();
  info.ThousandsSep = "";  // falls back to ",", the decimal separator
  EXPECT_EQ(LocaleSettingsFromCLocale(info).ThousandsSeparator, u".");
}

// LC_ALL is forced to C so the result is known. The user's value is restored, or unset, before any
// check runs.
TEST(LocaleSettings, ReadingTheUserLocaleLeavesTheProgramLocale) {
  const std::string before = setlocale(LC_ALL, nullptr);
  const char* userLcAll = getenv("LC_ALL");
  const std::optional<std::string> saved = userLcAll ? std::optional<std::string>(userLcAll) : std::nullopt;
  setenv("LC_ALL", "C", 1);
  const TCLocaleInfo info = ReadUserCLocale();
  if (saved) {
    setenv("LC_ALL", saved->c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
  EXPECT_TRUE(info.NumericIsC);
  EXPECT_TRUE(info.TimeIsC);
  EXPECT_EQ(setlocale(LC_ALL, nullptr), before);
}

// The locale of the character set, from which the text reader guesses the
// code page of the user's older files; none for the C locale.
TEST(LocaleSettings, TellsTheLocaleOfTheCharacterSet) {
  // CharacterLocale is empty for C and C.UTF-8. A name that is not installed reads as the C
  // locale.
  const struct {
    const char* Name;
    std::string CTypeName;
    std::string CharacterLocale;
  } cases[] = {
      {"C", "C", ""},
      {"C.UTF-8", "C.UTF-8", ""},
      {"cs_CZ.UTF-8", "cs_CZ.UTF-8", "cs_CZ.UTF-8"},
      {"ru_RU.KOI8-R", "ru_RU.KOI8-R", "ru_RU.KOI8-R"},
      {"xx_NOWHERE", "C", ""},  // not installed: the C locale
  };
  for (const auto& c : cases) {
    const TCLocaleInfo info = ReadCLocale(c.Name);
    EXPECT_EQ(info.CTypeName, c.CTypeName) << c.Name;
    EXPECT_EQ(LocaleSettingsFromCLocale(info).CharacterLocale, c.CharacterLocale) << c.Name;
  }
}

// The result is the lower-case letter of the first date field, matched regardless of case and
// skipping quoted text. It is 0 when the pattern has only time fields.
TEST(LocaleSettings, FirstDateFieldOfAPattern) {
  EXPECT_EQ(FirstDateField(u"M/d/yyyy"), u'm');
  EXPECT_EQ(FirstDateField(u"dd.MM.yyyy"), u'd');
  EXPECT_EQ(FirstDateField(u"YYYY-mm-dd"), u'y');
  EXPECT_EQ(FirstDateField(u"\"Day\" yyyy"), u'y');  // quoted text skipped
  EXPECT_EQ(FirstDateField(u"hh:nn"), 0);
}

}  // namespace
}  // namespace tabulon
