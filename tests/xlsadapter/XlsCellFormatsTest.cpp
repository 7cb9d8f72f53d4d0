// The number formats of a loaded workbook, each distinct one prepared once
// for every XF that has it.
#include "XlsAdapter/XlsCellFormats.h"

#include <gtest/gtest.h>

#include "XlsAdapter/biff/Workbook.h"
#include "tests/support/BiffBuilder.h"

namespace tabulon {
namespace {

using testing::TBiffStream;

// Builds the workbook from the stream with the given locale. The tests keep the returned owner in
// scope while they use the formats built from its globals.
std::unique_ptr<TWorkbook> Load(const TBiffStream& stream, const TLocaleSettings& settings) {
  testing::TOpenedStream opened(stream.Data());
  auto workbook = std::make_unique<TWorkbook>(settings);
  workbook->LoadFromStream(opened.File());
  return workbook;
}

TEST(XlsCellFormats, EachDistinctFormatIsPreparedOnce) {
  TBiffStream s;
  s.Bof(testing::kBofGlobals).BoundSheet(u"Sheet1").DateMode(true);
  s.Format(164, u"0.000").Format(165, u"0.000");
  // XFs 0 to 5. XFs 1, 2 and 5 point at ids 164, 165 and 164, which share the text "0.000". Ids 14
  // and 4 have no FORMAT record here.
  s.Xf({}).Xf({.Format = 164}).Xf({.Format = 165}).Xf({.Format = 14}).Xf({.Format = 4});
  s.Xf({.Format = 164}).Eof().Bof(testing::kBofWorksheet).Eof();
  // The short date "dd.MM.yyyy" should become built-in format 14's text "dd.mm.YYYY", checked
  // below.
  TLocaleSettings german = UsEnglishLocaleSettings();
  german.ShortDateFormat = u"dd.MM.yyyy";
  german.DateSeparator = u".";
  german.DecimalSeparator = u",";
  german.ThousandsSeparator = u".";
  const auto workbook = Load(s, german);
  const TXlsCellFormats formats(workbook->Globals());
  // "", "0.000", "dd.mm.YYYY", "#,##0.00": XFs 1, 2 and 5 share one.
  EXPECT_EQ(formats.DistinctCount(), 4u);
  // Ids 164 and 165 share one prepared format, so sharing goes by text, not by id.
  EXPECT_EQ(&formats.Format(1), &formats.Format(2));
  EXPECT_EQ(&formats.Format(1), &formats.Format(5));
  EXPECT_EQ(formats.Format(3).Text(), u"dd.mm.YYYY");
  EXPECT_EQ(formats.Render({1234.5, 4, false}).Text, u"1.234,50");
  // XF 1 is "0.000": 2 gets three decimals with the German comma, so "2,000" is two, not two
  // thousand.
  EXPECT_EQ(formats.Render({2.0, 1, false}).Text, u"2,000");
  // The workbook's 1904 date system.
  EXPECT_EQ(formats.Render({0.0, 3, false}).Text, u"01.01.1904");
  // Indexes outside the XF list are taken as XF 0.
  EXPECT_EQ(&formats.Format(-1), &formats.Format(0));
  // The list holds six XFs, so index 99 falls back to XF 0, as -1 does.
  EXPECT_EQ(&formats.Format(99), &formats.Format(0));
}

// Even with no XF records, index 0 resolves to an empty format that renders the general text.
TEST(XlsCellFormats, AWorkbookWithoutXFRecordsHasTheEmptyFormat) {
  TBiffStream s;
  s.Bof(testing::kBofGlobals).BoundSheet(u"Sheet1").Eof().Bof(testing::kBofWorksheet).Eof();
  const auto workbook = Load(s, UsEnglishLocaleSettings());
  const TXlsCellFormats formats(workbook->Globals());
  EXPECT_EQ(formats.Format(0).Text(), u"");
  EXPECT_EQ(formats.Render({1.5, 0, false}).Text, u"1.5");
}

}  // namespace
}  // namespace tabulon
