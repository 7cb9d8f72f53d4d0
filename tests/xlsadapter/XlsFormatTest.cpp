// A number format prepared once renders every value as a format prepared
// afresh for each one does; "General" goes straight to the general text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XlsAdapter/XlsFormatValue.h"
#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

TLocaleSettings German() {
  TLocaleSettings s = UsEnglishLocaleSettings();
  s.DecimalSeparator = u",";
  s.ThousandsSeparator = u".";
  s.DateSeparator = u".";
  s.LongMonthNames[2] = u"März";
  return s;
}

TEST(XlsFormat, APreparedFormatRendersAsAFreshOne) {
  const std::vector<TCellVariant> values = {
      std::monostate{}, 0.0, -1234.5, 1234.5, 45000.75, 150.0, 5.0, 1e-5, 1e20,
      true, false, std::u16string(u"Ann"), std::u16string(u"")};
  const char* const formats[] = {
      "", "General", "GENERAL", "general", "General;@", "0.00", "#,##0.00;[Red](#,##0.00);\"zero\"",
      "[>100]0;[Red]0.0", "[<=9999999]###-####;(###) ###-####", "mm/dd/yyyy hh:mm AM/PM",
      "[h]:mm:ss", "dd mmmm yyyy", "[$-F800]", "\"Name: \"@", "[Blue]General", "0;-0;;@"};
  for (const TLocaleSettings& settings : {UsEnglishLocaleSettings(), German()}) {
    for (const char* text : formats) {
      const std::u16string format = FromUtf8(text);
      const TXlsFormat prepared(format);
      EXPECT_EQ(prepared.Text(), format);
      for (const bool dates1904 : {false, true}) {
        for (const TCellVariant& value : values) {
          const TXlsRendering once = prepared.Render(value, dates1904, settings);
          const TXlsRendering fresh = XlsRenderValue(value, format, dates1904, settings);
          EXPECT_EQ(once.Text, fresh.Text) << text;
          EXPECT_EQ(once.Color, fresh.Color) << text;
          EXPECT_EQ(once.HasDate, fresh.HasDate) << text;
          EXPECT_EQ(once.HasTime, fresh.HasTime) << text;
        }
      }
    }
  }
}

// A section is read once for every locale, except where the locale's
// decimal separator goes into a date run (fractions of a second): there
// each rendering takes the separator of its own locale.
TEST(XlsFormat, APreparedFormatTakesEachRenderingsDecimalSeparator) {
  TLocaleSettings wide = UsEnglishLocaleSettings();
  wide.DecimalSeparator = u" dec ";
  const TXlsFormat prepared(u"mm:ss.00 \"at\" hh:mm");
  const double x = 1.0 + (3600 + 61.5) / 86400;
  EXPECT_EQ(prepared.Render(x, false, UsEnglishLocaleSettings()).Text, u"01:01.50 at 01:01");
  EXPECT_EQ(prepared.Render(x, false, German()).Text, u"01:01,50 at 01:01");
  EXPECT_EQ(prepared.Render(x, false, wide).Text, u"01:01 dec 50 at 01:01");
  EXPECT_EQ(prepared.Render(x, false, UsEnglishLocaleSettings()).Text, u"01:01.50 at 01:01");
}

TEST(XlsFormat, GeneralInAnyLetterCaseIsTheGeneralText) {
  for (const char16_t* general : {u"", u"General", u"GENERAL", u"gEnErAl"}) {
    const TXlsFormat format(general);
    EXPECT_EQ(format.Render(1234.5, false, German()).Text, u"1234,5");
    EXPECT_EQ(format.Render(-1e20, false, UsEnglishLocaleSettings()).Text, u"-1E20");
    EXPECT_EQ(format.Render(std::u16string(u"x"), false, German()).Text, u"x");
    EXPECT_EQ(format.Render(true, false, German()).Text, u"TRUE");
    EXPECT_FALSE(format.Render(1.0, false, German()).Color.has_value());
  }
  // A colour tag before it still colours the text.
  EXPECT_EQ(TXlsFormat(u"[Red]General").Render(-2.5, false, German()).Color, 0x0000FF);
}

}  // namespace
}  // namespace tabulon
