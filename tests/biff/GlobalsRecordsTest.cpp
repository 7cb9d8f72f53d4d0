// The records of the workbook globals read on their own: XF, FONT, FORMAT,
// BOUNDSHEET, NAME and the reference table.
#include <gtest/gtest.h>

#include "XlsAdapter/biff/BoundSheet.h"
#include "XlsAdapter/biff/FontRecord.h"
#include "XlsAdapter/biff/FormatRecord.h"
#include "XlsAdapter/biff/NameRecord.h"
#include "XlsAdapter/biff/References.h"
#include "XlsAdapter/biff/XFRecord.h"
#include "platform/LocaleSettings.h"
#include "tests/biff/WorkbookTestUtil.h"

namespace tabulon {
namespace {

using testing::Bytes;
using testing::TByteWriter;
using testing::TFontFields;
using testing::TXfFields;

// Each size is one byte below the smallest zero-filled record of that id that CreateRecord
// accepts. At that size it fails with the id in lower-case hex; one more byte passes. So every
// entry pins the exact lower bound: for example, a 19-byte XF is refused and a 20-byte one is
// taken.
TEST(GlobalsRecords, RecordsShorterThanTheirLayoutAreRefused) {
  const struct {
    uint16_t Id;
    size_t Size;
    const char* Message;
  } cases[] = {
      {0x00E0, 19, "Record with ID 0xe0 is invalid"},    // XF
      {0x0031, 15, "Record with ID 0x31 is invalid"},    // FONT
      {0x003D, 11, "Record with ID 0x3d is invalid"},    // WINDOW1
      {0x0092, 1, "Record with ID 0x92 is invalid"},     // PALETTE without a count
      {0x041E, 4, "Record with ID 0x41e is invalid"},    // FORMAT
      {0x0085, 7, "Record with ID 0x85 is invalid"},     // BOUNDSHEET
      {0x0018, 14, "Record with ID 0x18 is invalid"},    // NAME
      {0x01AE, 3, "Record with ID 0x1ae is invalid"},    // SUPBOOK
      {0x0022, 1, "Record with ID 0x22 is invalid"},     // DATEMODE
      {0x0208, 15, "Record with ID 0x208 is invalid"},   // ROW
      {0x007D, 9, "Record with ID 0x7d is invalid"},     // COLINFO
      {0x0200, 13, "Record with ID 0x200 is invalid"},   // DIMENSIONS
      {0x0225, 3, "Record with ID 0x225 is invalid"},    // DEFAULTROWHEIGHT
      {0x00A0, 3, "Record with ID 0xa0 is invalid"},     // SCL
      {0x00A1, 33, "Record with ID 0xa1 is invalid"},    // SETUP
      {0x0026, 7, "Record with ID 0x26 is invalid"},     // LEFTMARGIN
      {0x01B0, 13, "Record with ID 0x1b0 is invalid"},   // CONDFMT
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FailureOf([&] { CreateRecord(c.Id, Bytes(c.Size, 0)); }), c.Message) << c.Id;
    // FailureOf reports "no failure" when the call returns normally, so this line proves the bound
    // is not one byte too high.
    EXPECT_EQ(FailureOf([&] { CreateRecord(c.Id, Bytes(c.Size + 1, 0)); }), "no failure") << c.Id;
  }
}

// A PALETTE is a 16-bit count followed by that many 32-bit colours. A count of 3 with only two
// colours (10 bytes where 14 are needed) fails. A count of 2 over the same ten bytes is accepted,
// and GetColor counts from zero.
TEST(GlobalsRecords, PaletteShorterThanItsCountIsRefused) {
  const Bytes three = TByteWriter().U16(3).U32(1).U32(2).Take();
  EXPECT_EQ(FailureOf([&] { CreateRecord(0x0092, three); }), "Record with ID 0x92 is invalid");
  const auto palette = MakeRecord<TPaletteRecord>(0x0092, TByteWriter().U16(2).U32(0x0000FF)
                                                              .U32(0xABCDEF).Take());
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->Count(), 2);
  EXPECT_EQ(palette->GetColor(1), 0xABCDEFu);
}

// Names the fonts Font0, Font1 and so on, so a lookup's chosen position can be read back from the
// name. The digit is built as '0' + i, so the names stay single digits only while count is at most
// 10.
TFontRecordList Fonts(size_t count) {
  TFontRecordList fonts;
  for (size_t i = 0; i < count; ++i) {
    const std::u16string name = u"Font" + std::u16string(1, static_cast<char16_t>(u'0' + i));
    fonts.Add(MakeRecord<TFontRecord>(0x0031, testing::FontData({.Name = name})));
  }
  return fonts;
}

std::unique_ptr<TXFRecord> Xf(const TXfFields& fields) {
  return MakeRecord<TXFRecord>(0x00E0, testing::XfData(fields));
}

// Six fonts sit at positions 0 to 5. XF font indexes 0 to 3 are the position itself. Index 4 also
// gives position 3, and indexes above 4 are one lower, so 5 gives 4 and 6 gives 5. An index past
// the last font, 7 or 200, falls back to position 0.
TEST(XFRecord, FontIndexSkipsTheMissingFontFour) {
  const TFontRecordList fonts = Fonts(6);
  const TFormatRecordList formats;
  const struct {
    uint16_t FontIndex;
    int32_t Position;
  } cases[] = {{0, 0}, {3, 3}, {4, 3}, {5, 4}, {6, 5}, {7, 0}, {200, 0}};
  for (const auto& c : cases) {
    const auto xf = Xf({.Font = c.FontIndex});
    EXPECT_EQ(xf->GetActualFontIndex(fonts), c.Position) << c.FontIndex;
    // ZylFormat takes its font from the same position, checked through the name Fonts gave it.
    EXPECT_EQ(xf->ZylFormat(fonts, formats, UsEnglishLocaleSettings()).Font.Name,
              u"Font" + std::u16string(1, static_cast<char16_t>(u'0' + c.Position)))
        << c.FontIndex;
  }
}

// With an empty font list, any font index gives a default-constructed TZylFont rather than a
// failure.
TEST(XFRecord, WithoutFontsTheFontIsEmpty) {
  const TFontRecordList fonts;
  const TFormatRecordList formats;
  EXPECT_EQ(Xf({.Font = 2})->ZylFormat(fonts, formats, UsEnglishLocaleSettings()).Font, TZylFont{});
}

// Weight 700 sets bold but 800 does not. Attribute bits 0x02 and 0x08 give italic and strike-out,
// and escapement 1 and 2 give superscript and subscript. Underline values 0x01, 0x02, 0x21 and
// 0x22 map to the four underline kinds, while 0x03 maps to none.
TEST(FontRecord, StylesUnderlinesAndColour) {
  const struct {
    TFontFields Fields;
    TZylFontStyles Style;
    TZylUnderline Underline;
  } cases[] = {
      {{.Weight = 700}, {flsBold}, fu_None},
      {{.Weight = 800}, {}, fu_None},
      {{.Attributes = 0x02}, {flsItalic}, fu_None},
      {{.Attributes = 0x08}, {flsStrikeOut}, fu_None},
      {{.Escapement = 1}, {flsSuperscript}, fu_None},
      {{.Escapement = 2}, {flsSubscript}, fu_None},
      {{.Underline = 0x01}, {}, fu_Single},
      {{.Underline = 0x02}, {}, fu_Double},
      {{.Underline = 0x21}, {}, fu_SingleAccounting},
      {{.Underline = 0x22}, {}, fu_DoubleAccounting},
      {{.Underline = 0x03}, {}, fu_None},
  };
  for (const auto& c : cases) {
    const TZylFont font = MakeRecord<TFontRecord>(0x0031, testing::FontData(c.Fields))->ZylFont();
    EXPECT_EQ(font.Style, c.Style) << c.Fields.Weight << ' ' << c.Fields.Attributes;
    EXPECT_EQ(font.Underline, c.Underline) << int{c.Fields.Underline};
  }
  // Height passes through unchanged as Size20, while colour index 10 comes back as 3, the same
  // seven-lower numbering the XF colours below use.
  const TZylFont font = MakeRecord<TFontRecord>(
      0x0031, testing::FontData({.Height = 240, .ColorIndex = 10, .Family = 2, .CharSet = 161,
                                 .Name = u"Times \u0398"}))->ZylFont();
  EXPECT_EQ(font.Name, u"Times \u0398");
  EXPECT_EQ(font.Size20, 240);
  EXPECT_EQ(font.ColorIndex, 3);
  EXPECT_EQ(font.Family, 2);
  EXPECT_EQ(font.CharSet, 161);
}

// Cutting two bytes off the end leaves the stored name shorter than its length says. Creating the
// record still works; the failure only comes when Name() reads past the data.
TEST(FontRecord, NameRunningPastTheRecordFailsWhenRead) {
  Bytes data = testing::FontData({.Name = u"Arial"});
  data.resize(data.size() - 2);
  const auto font = MakeRecord<TFontRecord>(0x0031, data);
  EXPECT_EQ(FailureOf([&] { font->Name(); }), "Error reading record");
}

// One XF with every field set, whose number format is resolved through a FORMAT record with id
// 164.
TEST(XFRecord, ZylFormatDecodesEveryField) {
  const TFontRecordList fonts = Fonts(1);
  TFormatRecordList formats;
  formats.Add(MakeRecord<TFormatRecord>(0x041E, TByteWriter().U16(164).Raw(testing::XlString(u"0.000")).Take()));
  const auto xf = Xf({.Font = 0, .Format = 164, .Protection = 0x0123, .Alignment = 0x2B,
                      .Rotation = 45, .Indent = 0x13, .BorderStyles = {1, 2, 5, 13},
                      .BorderColors = {3, 8, 9, 64, 20}, .Diagonal = 3, .DiagonalStyle = 7,
                      .Pattern = 1, .PatternFg = 64, .PatternBg = 65});
  const TZylFormat f = xf->ZylFormat(fonts, formats, UsEnglishLocaleSettings());
  EXPECT_EQ(f.Format, u"0.000");
  EXPECT_EQ(f.Borders.Left, (TZylOneBorder{fbs_Thin, 1}));  // stored 3: 0-7 report 1
  // Border colours stored as 8, 9, 64 and 20 come back as 1, 2, 57 and 13: seven lower, but never
  // below 1, as the left colour 3 in the line above shows.
  EXPECT_EQ(f.Borders.Right, (TZylOneBorder{fbs_Medium, 1}));
  EXPECT_EQ(f.Borders.Top, (TZylOneBorder{fbs_Thick, 2}));
  EXPECT_EQ(f.Borders.Bottom, (TZylOneBorder{fbs_Slanted_dash_dot, 57}));
  // The diagonal takes style 7 and the fifth stored colour, 20, which reads as 13. Diagonal flags
  // 3 give lines in both directions.
  EXPECT_EQ(f.Borders.Diagonal, (TZylOneBorder{fbs_Hair, 13}));
  EXPECT_EQ(f.Borders.DiagonalStyle, fdb_Both);
  // Pattern 1 reads as 2, and foreground 64 and background 65 read as 57 and 58.
  EXPECT_EQ(f.FillPattern, (TZylFillPattern{2, 57, 58}));
  // Alignment byte 0x2B yields a right horizontal alignment, the wrap flag and a bottom vertical
  // alignment together.
  EXPECT_EQ(f.HAlignment, fha_right);
  EXPECT_TRUE(f.WrapText);
  EXPECT_EQ(f.VAlignment, fva_bottom);
  EXPECT_EQ(f.Rotation, 45);
  // Indent byte 0x13 gives an indent of 3 and also sets shrink-to-fit, checked on the next line.
  EXPECT_EQ(f.Indent, 3);
  EXPECT_TRUE(f.ShrinkToFit);
  // Protection 0x0123 sets both Locked and Hidden, and gives Parent 0x0120.
  EXPECT_TRUE(f.Locked);
  EXPECT_TRUE(f.Hidden);
  EXPECT_EQ(f.Parent, 0x0120);

  // Fill colours 0 and 3 become -7 and -4: the same seven-lower shift, without the floor of 1 that
  // border colours get.
  const TZylFormat low = Xf({.PatternFg = 0, .PatternBg = 3})->ZylFormat(fonts, formats, UsEnglishLocaleSettings());
  EXPECT_EQ(low.FillPattern, (TZylFillPattern{1, -7, -4}));  // no lower limit
}

// GetUsedColors returns one flag per palette position, with stored colour n marked at index n - 8.
// Listing positions as index + 1 therefore shows n - 7: border colour 10 is position 3, font
// colour 12 is 5, and fill colours 20, 22 and 23 are 13, 15 and 16.
TEST(XFRecordList, UsedColorsOfBordersFillsAndFonts) {
  TFontRecordList fonts;
  fonts.Add(MakeRecord<TFontRecord>(0x0031, testing::FontData({.ColorIndex = 12})));
  TXFRecordList xfs;
  // A thin left border of colour 10 (position 3); a bottom colour without a
  // border style does not count.
  xfs.Add(Xf({.BorderStyles = {1, 0, 0, 0}, .BorderColors = {10, 0, 0, 30, 0}}));
  // Pattern 1 (solid): its foreground counts, its background does not.
  xfs.Add(Xf({.Pattern = 1, .PatternFg = 20, .PatternBg = 21}));
  // Any other pattern counts both.
  xfs.Add(Xf({.Pattern = 3, .PatternFg = 22, .PatternBg = 23}));
  // The caller chooses the number of flags; 56 covers every colour used here.
  const std::vector<bool> used = xfs.GetUsedColors(56, fonts);
  ASSERT_EQ(used.size(), 56u);
  std::vector<int> positions;
  for (size_t i = 0; i < used.size(); ++i) {
    if (used[i]) positions.push_back(static_cast<int>(i) + 1);
  }
  // Font colour 12 is position 5; positions beyond the array are ignored.
  EXPECT_EQ(positions, (std::vector<int>{3, 5, 13, 15, 16}));
  // With only four flags, position 3 (index 2) from the border still fits. Font position 5 and the
  // fill positions fall outside and are dropped without a failure.
  EXPECT_EQ(xfs.GetUsedColors(4, fonts), (std::vector<bool>{false, false, true, false}));
}

std::unique_ptr<TFormatRecord> Format(uint16_t id, std::u16string_view text) {
  return MakeRecord<TFormatRecord>(0x041E, TByteWriter().U16(id).Raw(testing::XlString(text)).Take());
}

// Ids 14 and 3 have FORMAT records that replace the built-in strings. Id 170 appears twice and
// resolves to the record added first. Ids 164, 50 and 0 have neither a record nor a built-in
// string and give an empty string.
TEST(FormatRecordList, FormatStringsById) {
  TFormatRecordList formats;
  formats.Add(Format(170, u"first"));
  formats.Add(Format(14, u"yyyy-mm-dd"));
  formats.Add(Format(170, u"second"));
  formats.Add(Format(3, u"#,##0 \"pcs\""));
  const struct {
    uint16_t Id;
    std::u16string Format;
  } cases[] = {
      {14, u"yyyy-mm-dd"},      // a FORMAT record overrides the built-in format
      {3, u"#,##0 \"pcs\""},
      {170, u"first"},          // of two records with one id, the first one read
      {164, u""},               // no record, not built in
      {0, u""},
      {2, u"0.00"},
      {49, u"@"},
      {50, u""},
  };
  // The same answers while the records come in (a walk in file order) and
  // once they are sorted by id (a binary search).
  for (const bool sorted : {false, true}) {
    // Sort runs only before the second pass, so the same cases check both the unsorted and the
    // sorted lookup.
    if (sorted) formats.Sort();
    for (const auto& c : cases) {
      EXPECT_EQ(formats.GetFormat(c.Id, UsEnglishLocaleSettings()), c.Format) << c.Id << sorted;
    }
    // Starting at 99 makes a Find that left the index untouched visible.
    size_t index = 99;
    EXPECT_TRUE(formats.Find(3, index));
    // Find reports the position at which the record was added, 3 for id 3, both before and after
    // Sort. For id 170 it reports 0, the first of the two.
    EXPECT_EQ(index, 3u);
    EXPECT_TRUE(formats.Find(170, index));
    EXPECT_EQ(index, 0u);
    // Id 4 has a built-in format, but Find only looks at FORMAT records, so it is not found.
    EXPECT_FALSE(formats.Find(4, index));
  }
}

TEST(BuiltInFormat, TableAndLocaleDates) {
  const TLocaleSettings& us = UsEnglishLocaleSettings();
  const struct {
    uint16_t Id;
    std::u16string Format;
  } table[] = {
      {1, u"0"}, {4, u"#,##0.00"}, {5, u""}, {9, u"0%"}, {11, u"0.00E+00"}, {12, u"?/?"},
      {13, u"# ?\?/??"}, {14, u"mm/dd/YYYY"}, {15, u"DD-MMM-YY"}, {18, u"h:mm AM/PM"},
      {21, u"hh:mm:ss"}, {22, u"mm/dd/YYYY hh:mm"}, {23, u""}, {37, u"#,##0 _$;-#,##0 _$"},
      {40, u"#,##0.00 _$;[Red]-#,##0.00 _$"}, {44, u""}, {45, u"mm:ss"}, {46, u"[h]:mm:ss"},
      {47, u"mm:ss,0"}, {48, u"##0.0E+0"}, {49, u"@"}, {164, u""},
  };
  // Ids 5, 23, 44 and 164 have no built-in entry and give an empty string. Ids 14 and 22 follow
  // the locale, as the cases below show.
  for (const auto& c : table) EXPECT_EQ(BuiltInFormat(c.Id, us), c.Format) << c.Id;

  const struct {
    const char16_t* ShortDate;
    const char16_t* DateSeparator;
    const char16_t* TimeSeparator;
    const char16_t* Format14;
    const char16_t* Format22;
  } locales[] = {
      {u"dd.MM.yyyy", u".", u":", u"dd.mm.YYYY", u"dd.mm.YYYY hh:mm"},
      {u"yyyy-MM-dd", u"-", u".", u"YYYY-mm-dd", u"YYYY-mm-dd hh.mm"},
      {u"'Day' d/M", u"/", u":", u"dd/mm/YYYY", u"dd/mm/YYYY hh:mm"},
      {u"ggg", u"-", u".", u"mm/dd/YYYY", u"mm/dd/YYYY hh:mm"},  // no field: fallback
  };
  // Format 14 is rebuilt from the locale's short date, with day, month and year as dd, mm and YYYY
  // joined by DateSeparator; for example, yyyy-MM-dd gives YYYY-mm-dd. Format 22 adds " hh",
  // TimeSeparator and "mm". A pattern with no such field, like "ggg", falls back to mm/dd/YYYY
  // with "/" even when the separator is "-".
  for (const auto& l : locales) {
    TLocaleSettings locale = us;
    locale.ShortDateFormat = l.ShortDate;
    locale.DateSeparator = l.DateSeparator;
    locale.TimeSeparator = l.TimeSeparator;
    EXPECT_EQ(BuiltInFormat(14, locale), l.Format14);
    EXPECT_EQ(BuiltInFormat(22, locale), l.Format22);
  }
  // A list without a FORMAT record of that id follows the settings it is
  // given, never the process's locale.
  TLocaleSettings german = us;
  german.ShortDateFormat = u"dd.MM.yyyy";
  german.DateSeparator = u".";
  // Both lists are empty, so the answer comes only from the settings passed in.
  EXPECT_EQ(TFormatRecordList().GetFormat(14, german), u"dd.mm.YYYY");
  EXPECT_EQ(TFormatRecordList().GetFormat(14, us), u"mm/dd/YYYY");
}

// The low two bits of Options choose the visibility: 0 visible, 1 hidden, 2 very hidden, and 3
// reads as visible. Case 0x0201 shows a higher bit does not change it, while OptionFlags returns
// the value unchanged.
TEST(BoundSheetRecord, VisibilityTypeAndName) {
  const struct {
    uint16_t Options;
    TXlsSheetVisible Visible;
  } cases[] = {{0x0000, sv_Visible}, {0x0001, sv_Hidden}, {0x0002, sv_VeryHidden},
               {0x0003, sv_Visible}, {0x0201, sv_Hidden}};
  for (const auto& c : cases) {
    const auto sheet = MakeRecord<TBoundSheetRecord>(
        0x0085, TByteWriter().U32(0).U16(c.Options).Raw(testing::XlString(u"\u00c9t\u00e9", 1)).Take());
    EXPECT_EQ(sheet->SheetVisible(), c.Visible) << c.Options;
    EXPECT_EQ(sheet->OptionFlags(), c.Options);
    EXPECT_EQ(sheet->SheetName(), u"\u00c9t\u00e9");
  }
}

// Add compares names with case, so "Data" and "DATA" both go in. A second "Data" fails and leaves
// the count at 3. In the sorted names, "DATA" comes before "Data" because 'A' (0x41) is below 'a'
// (0x61).
TEST(BoundSheetList, NamesDifferingInCaseAreDistinctRepeatedNamesFail) {
  const auto sheet = [](std::u16string_view name) {
    return MakeRecord<TBoundSheetRecord>(
        0x0085, TByteWriter().U32(0).U16(0).Raw(testing::XlString(name, 1)).Take());
  };
  TBoundSheetList list;
  list.Add(sheet(u"Data"));
  list.Add(sheet(u"DATA"));
  list.Add(sheet(u"B"));
  EXPECT_EQ(FailureOf([&] { list.Add(sheet(u"Data")); }), "Sheet name already exists: Data");
  EXPECT_EQ(list.Count(), 3u);
  // Ordered by length, then by code units.
  EXPECT_EQ(std::vector<std::u16string>(list.SheetNames().begin(), list.SheetNames().end()),
            (std::vector<std::u16string>{u"B", u"DATA", u"Data"}));
}

// NAME data: option flags, name length, formula length, sheet index + 1,
// the name (8-bit unless `wide`), then the formula tokens.
Bytes NameData(std::u16string_view name, const Bytes& formula, uint16_t sheet = 0,
               bool wide = false) {
  TByteWriter data;
  // Apart from the two lengths, only the sheet word and the last flag byte vary; every other field
  // is zero.
  data.U16(0).U8(0).U8(static_cast<uint8_t>(name.size())).U16(static_cast<uint16_t>(formula.size()))
      .U16(0).U16(sheet).U32(0).U8(wide ? 1 : 0);
  // The flag byte written above tells the reader whether the name has two bytes per character.
  if (wide) {
    data.Chars16(name);
  } else {
    data.Chars8(name);
  }
  return data.Raw(formula).Take();
}

// A 3-D area token: the reference-table index, first and last row, then first and last column,
// each 16 bits.
Bytes Area3d(uint16_t ixti, uint16_t r1, uint16_t r2, uint16_t c1, uint16_t c2) {
  return TByteWriter().U8(0x3B).U16(ixti).U16(r1).U16(r2).U16(c1).U16(c2).Take();
}

// Sheet word 2 reads as RangeSheet 1, and 0 as -1. Column words 0xC002 and 0x4005 read as 2 and 5,
// dropping the top two bits. Token 0x5B reads like 0x3B. The single-cell token 0x7A gives R1 = R2
// = 7 and C1 = C2 = 3 from column word 0x8003. No formula, or another first token, leaves every
// field -1. A token cut after its rows keeps rows 4 and 6 and leaves the columns -1.
TEST(NameRecord, ReadsNamesAndTheAreasTheyReferTo) {
  const struct {
    const char* Label;
    Bytes Data;
    std::u16string Name;
    int32_t Sheet, R1, R2, C1, C2;
  } cases[] = {
      {"3-D area, column flags ignored", NameData(u"Contacts", Area3d(0, 1, 9, 0xC002, 0x4005), 2),
       u"Contacts", 1, 1, 9, 2, 5},
      {"3-D area, value class", NameData(u"V", {0x5B, 0, 0, 4, 0, 6, 0, 1, 0, 1, 0}), u"V", -1, 4,
       6, 1, 1},
      {"3-D reference", NameData(u"Cell", {0x7A, 0, 0, 7, 0, 3, 0x80}), u"Cell", -1, 7, 7, 3, 3},
      {"16-bit name", NameData(u"\u540d\u524d", Area3d(0, 0, 0, 0, 0), 0, true), u"\u540d\u524d", -1,
       0, 0, 0, 0},
      {"no formula", NameData(u"Empty", {}), u"Empty", -1, -1, -1, -1, -1},
      {"other first token", NameData(u"Ref", {0x24, 1, 0, 1, 0}), u"Ref", -1, -1, -1, -1, -1},
      {"token cut by the record", NameData(u"Cut", {0x3B, 0, 0, 4, 0, 6, 0, 1}), u"Cut", -1, 4, 6, -1,
       -1},
  };
  for (const auto& c : cases) {
    const auto name = MakeRecord<TNameRecord>(0x0018, c.Data);
    ASSERT_NE(name, nullptr) << c.Label;
    EXPECT_EQ(name->Name(), c.Name) << c.Label;
    EXPECT_EQ(name->RangeSheet(), c.Sheet) << c.Label;
    EXPECT_EQ(name->GetR1(), c.R1) << c.Label;
    EXPECT_EQ(name->GetR2(), c.R2) << c.Label;
    EXPECT_EQ(name->GetC1(), c.C1) << c.Label;
    EXPECT_EQ(name->GetC2(), c.C2) << c.Label;
  }
}

// The name's length says eight characters but the last one is cut. As with FONT, the record still
// builds, and Name() is where reading fails.
TEST(NameRecord, NameRunningPastTheRecordFails) {
  Bytes data = NameData(u"Contacts", {});
  data.resize(data.size() - 1);
  const auto name = MakeRecord<TNameRecord>(0x0018, data);
  EXPECT_EQ(FailureOf([&] { name->Name(); }), "Error reading record");
}

// Builds two SUPBOOKs, one EXTERNNAME and a three-entry EXTERNSHEET table. The EXTERNNAME ends up
// under the SUPBOOK added last, which the test checks through GetItems(1).
TReferences References() {
  TReferences refs;
  refs.AddSupBook(MakeRecord<TSupBookRecord>(0x01AE, TByteWriter().U16(3).U16(0x3A01).Take()));
  refs.AddSupBook(MakeRecord<TSupBookRecord>(0x01AE, TByteWriter().U16(3).U16(0x0401).Take()));
  refs.AddExternName(MakeRecord<TExternNameRecord>(0x0023, Bytes(6, 0)));
  // Entries: this workbook's sheet 2; sheets 1 to 3; the add-in SUPBOOK.
  const Bytes table = TByteWriter().U16(3).U16(1).U16(2).U16(2).U16(1).U16(1).U16(3).U16(0)
                          .U16(0).U16(0).Take();
  // The table runs on into a CONTINUE record.
  const auto externSheet = MakeRecord<TExternSheetRecord>(0x0017, Bytes(table.begin(), table.begin() + 9));
  externSheet->AddContinue(std::make_unique<TContinueRecord>(0x003C, Bytes(table.begin() + 9, table.end())));
  refs.AddExternSheet(*externSheet);
  return refs;
}

TEST(NameRecord, RefersToSheetThroughTheReferenceTable) {
  const TReferences refs = References();
  // The second SUPBOOK, index 1, is the local one, and the first two entries point to it.
  EXPECT_EQ(refs.LocalSupBook(), 1);
  ASSERT_EQ(refs.ExternRefs().size(), 3u);
  EXPECT_EQ(refs.SupBooks().GetItems(1).ExternNames().Count(), 1u);
  const auto refersTo = [&](uint16_t ixti) {
    return MakeRecord<TNameRecord>(0x0018, NameData(u"N", Area3d(ixti, 0, 0, 0, 0)))->RefersToSheet(refs);
  };
  // Entry 0 covers only sheet 2 of the local SUPBOOK, so the name refers to sheet 2. Entry 1 spans
  // sheets 1 to 3 and entry 2 points at SUPBOOK 0; both give -1.
  EXPECT_EQ(refersTo(0), 2);
  EXPECT_EQ(refersTo(1), -1);  // several sheets
  EXPECT_EQ(refersTo(2), -1);  // another SUPBOOK
  // Index 3 is past the three entries and fails, with the message naming the index.
  EXPECT_EQ(FailureOf([&] { refersTo(3); }),
            "The index \"3\" of the property \"Sheet Reference\" is not in the range 0-3");
  // A name without a formula refers to no sheet.
  EXPECT_EQ(MakeRecord<TNameRecord>(0x0018, NameData(u"N", {}))->RefersToSheet(refs), -1);
}

// An EXTERNNAME with no SUPBOOK added before it fails.
TEST(References, ExternNameWithoutSupBookFails) {
  TReferences refs;
  EXPECT_EQ(FailureOf([&] { refs.AddExternName(MakeRecord<TExternNameRecord>(0x0023, {})); }),
            "Error reading Excel records. File invalid");
}

// The count says two entries, but only one six-byte entry follows.
TEST(References, ExternSheetTableShorterThanItsCountFails) {
  TReferences refs;
  const auto record = MakeRecord<TExternSheetRecord>(0x0017, TByteWriter().U16(2).U16(0).U16(0).U16(0).Take());
  EXPECT_EQ(FailureOf([&] { refs.AddExternSheet(*record); }), "Error reading record");
}

}  // namespace
}  // namespace tabulon
