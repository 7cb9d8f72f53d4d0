// The parsers of an .xlsx package's parts, fed XML written here: what
// writers differ in (prefixes, missing "r" attributes, rich runs, escapes),
// and counts and indexes made to hurt.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "Package/PackageError.h"
#include "XlsxSheet/CellReference.h"
#include "XlsxSheet/Drawings.h"
#include "XlsxSheet/MergeIndex.h"
#include "XlsxSheet/Relationships.h"
#include "XlsxSheet/SharedStrings.h"
#include "XlsxSheet/Styles.h"
#include "XlsxSheet/WorkbookPart.h"
#include "XlsxSheet/WorksheetReader.h"
#include "XlsxSheet/XlsxText.h"
#include "XlsxSheet/XmlPart.h"

namespace tabulon::xlsx {
namespace {

using ::testing::HasSubstr;

const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// The relationships namespace, bound to r: for the r:id and r:embed attributes; its image type
// also builds the relationship types below.
const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Parses body inside an sst root in the main namespace. The budget's first member limits how many
// strings there are and its second limits the text, as the refusals below show: 20 strings fail
// against 10, and 2000 characters fail against 1000.
TSharedStrings Strings(const std::string& body, TTextBudget budget = {1000, 1 << 20}) {
  TSharedStrings strings;
  TSharedStringsParser parser(strings, "xl/sharedStrings.xml", budget);
  ParseXmlPart(parser, "xl/sharedStrings.xml", "<sst xmlns=\"" + kMain + "\">" + body + "</sst>");
  return strings;
}

TEST(SharedStrings, RichRunsJoinedPhoneticLeftOutEscapesDecoded) {
  const TSharedStrings s = Strings(
      "<si><t>plain</t></si>"
      "<si><r><rPr><b/></rPr><t>Ad</t></r><r><t xml:space=\"preserve\">a </t></r><r><t>L.</t></r>"
      "<rPh sb=\"0\" eb=\"1\"><t>READING</t></rPh><phoneticPr fontId=\"1\"/></si>"
      "<si><t>a_x000D_b_x005F_x0041_c_xZZZZ_</t></si>"
      "<si/>"
      "<si><t>caf\xC3\xA9</t></si>");
  ASSERT_EQ(s.Count(), 5u);
  EXPECT_EQ(s.Get(0), "plain");
  // The runs are joined in order, "Ad" + "a " + "L.", and the rPh reading and phoneticPr are
  // dropped.
  EXPECT_EQ(s.Get(1), "Ada L.");
  // _x000D_ becomes a carriage return. _x005F_ is an escaped underscore, so the "x0041_" after it
  // stays literal. _xZZZZ_ has no hex digits and is kept as written.
  EXPECT_EQ(s.Get(2), "a\rb_x0041_c_xZZZZ_");
  // An empty si still takes an index, which keeps later indexes in step with the file.
  EXPECT_EQ(s.Get(3), "");
  EXPECT_EQ(s.Get(4), "caf\xC3\xA9");
  // An index past the end, up to the largest 64-bit value, yields nullopt instead of throwing.
  EXPECT_EQ(s.Get(5), std::nullopt);
  EXPECT_EQ(s.Get(UINT64_MAX), std::nullopt);
}

// Elements under a prefix bound to the main namespace read like unprefixed ones, runs included.
TEST(SharedStrings, PrefixedElementsReadAlike) {
  TSharedStrings strings;
  TSharedStringsParser parser(strings, "xl/sharedStrings.xml", {10, 1000});
  ParseXmlPart(parser, "xl/sharedStrings.xml",
               "<x:sst xmlns:x=\"" + kMain + "\"><x:si><x:t>one</x:t></x:si><x:si><x:r><x:t>t</x:t></x:r><x:r><x:t>wo</x:t></x:r></x:si></x:sst>");
  ASSERT_EQ(strings.Count(), 2u);
  EXPECT_EQ(strings.Get(1), "two");
}

TEST(SharedStrings, BudgetsRefuseAPartClaimingTooMuch) {
  std::string many;
  for (int i = 0; i < 20; ++i) many += "<si><t>x</t></si>";
  EXPECT_THROW(Strings(many, {10, 1000}), EPackageError);
  EXPECT_THROW(Strings("<si><t>" + std::string(2000, 'x') + "</t></si>", {10, 1000}), EPackageError);
  // The count attribute is never believed.
  EXPECT_EQ(Strings("", {10, 1000}).Count(), 0u);
  TSharedStrings strings;
  TSharedStringsParser parser(strings, "xl/sharedStrings.xml", {10, 1000});
  // Counts of four billion and -1 are neither refused nor acted on, so an empty sst that carries
  // them parses.
  EXPECT_NO_THROW(ParseXmlPart(parser, "p", "<sst xmlns=\"" + kMain + "\" count=\"4000000000\" uniqueCount=\"-1\"/>"));
}

TEST(Relationships, ResolvedAgainstTheSourceExternalNeverAPart) {
  const std::string xml =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" + kRel + "/image\" Target=\"../media/image1.png\"/>"
      "<Relationship Id=\"rId2\" Type=\"" + kRel + "/image\" Target=\"file:///etc/passwd\" TargetMode=\"External\"/>"
      "<Relationship Id=\"rId3\" Type=\"" + kRel + "/image\" Target=\"../../../../etc/passwd\"/>"
      "<Relationship Id=\"rId4\" Type=\"" + kRel + "/hyperlink\" Target=\"media/x.png\" TargetMode=\"External\"/>"
      "<Relationship Id=\"rId5\" Type=\"http://purl.oclc.org/ooxml/officeDocument/relationships/drawing\" Target=\"/xl/d.xml\"/>"
      "</Relationships>";
  const TRelationships rels =
      TRelationships::Parse("xl/drawings/drawing1.xml", "xl/drawings/_rels/drawing1.xml.rels", xml);
  // A relative target resolves against the source part's folder: xl/drawings plus
  // ../media/image1.png gives xl/media/image1.png.
  EXPECT_EQ(rels.PartById("rId1"), "xl/media/image1.png");
  // An External target gives no part, whether it is a URL (rId2) or looks like a package path
  // (rId4).
  EXPECT_EQ(rels.PartById("rId2"), std::nullopt);
  // From xl/drawings, four ".." steps climb past the package root, so no part is given.
  EXPECT_EQ(rels.PartById("rId3"), std::nullopt);
  EXPECT_EQ(rels.PartById("rId4"), std::nullopt);
  EXPECT_EQ(rels.PartById("rId9"), std::nullopt);
  // Types match by their last segment, so a relationship under another base URI still counts as
  // "drawing". A target that starts with "/" is taken from the package root.
  EXPECT_EQ(rels.PartByType("drawing"), "xl/d.xml");
  // Of the three image relationships, only rId1 resolves to a part, and it is also the first in
  // the file.
  EXPECT_EQ(rels.PartByType("image"), "xl/media/image1.png");
  EXPECT_EQ(rels.PartByType("worksheet"), std::nullopt);

  // Ids are meant to be unique; of two alike, the first counts.
  const TRelationships twice = TRelationships::Parse(
      "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"t/worksheet\" Target=\"a.xml\"/>"
      "<Relationship Id=\"rId1\" Type=\"t/worksheet\" Target=\"b.xml\"/></Relationships>");
  // A workbook's targets resolve against xl/, so "a.xml" gives "xl/a.xml".
  EXPECT_EQ(twice.PartById("rId1"), "xl/a.xml");
  ASSERT_NE(twice.ById("rId1"), nullptr);
  // ById gives the whole record, and its Type is kept as written, not cut to its last segment.
  EXPECT_EQ(twice.ById("rId1")->Type, "t/worksheet");
}

TEST(WorkbookPart, SheetsDateSystemAndActiveTab) {
  const TWorkbookPart wb = TWorkbookPart::Parse(
      "xl/workbook.xml",
      "<x:workbook xmlns:x=\"" + kMain + "\" xmlns:r=\"" + kRel + "\"><x:workbookPr date1904=\"true\"/>"
      "<x:bookViews><x:workbookView activeTab=\"1\"/><x:workbookView activeTab=\"0\"/></x:bookViews>"
      "<x:sheets><x:sheet name=\"A &amp; B\" sheetId=\"1\" r:id=\"rId1\"/><x:sheet name=\"Two\" sheetId=\"2\" r:id=\"rId2\"/>"
      "</x:sheets></x:workbook>");
  ASSERT_EQ(wb.Sheets.size(), 2u);
  // The &amp; in the name is decoded.
  EXPECT_EQ(wb.Sheets[0].Name, "A & B");
  EXPECT_EQ(wb.Sheets[1].RelationshipId, "rId2");
  EXPECT_TRUE(wb.Date1904);
  // Of the two workbookView elements, the first sets ActiveTab: 1, not the second one's 0.
  EXPECT_EQ(wb.ActiveTab, 1);
}

TEST(Styles, NumberFormatsCellFormatsFontsFills) {
  const TXlsxStyles styles = TXlsxStyles::Parse(
      "xl/styles.xml",
      "<styleSheet xmlns=\"" + kMain + "\"><numFmts><numFmt numFmtId=\"164\" formatCode=\"00000\"/></numFmts>"
      "<fonts><font><sz val=\"11\"/><name val=\"Calibri\"/></font><font><b/><i val=\"0\"/><u/><sz val=\"14.5\"/>"
      "<color rgb=\"FF0000FF\"/><name val=\"Arial\"/></font></fonts>"
      "<fills><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"solid\">"
      "<fgColor rgb=\"FF00FF00\"/></patternFill></fill></fills>"
      "<cellStyleXfs><xf numFmtId=\"99\"/></cellStyleXfs>"
      "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\" fontId=\"1\" fillId=\"1\"><alignment horizontal=\"right\" "
      "textRotation=\"135\"/><protection locked=\"0\"/></xf><xf numFmtId=\"-5\" fontId=\"99999999999\"/></cellXfs>"
      "</styleSheet>");
  // Custom formats are keyed by numFmtId and held as UTF-16 text.
  EXPECT_EQ(styles.NumberFormats.at(164), u"00000");
  ASSERT_EQ(styles.CellFormats.size(), 3u);  // cellStyleXfs are not cell formats
  const TXlsxCellFormat& f = styles.CellFormats[1];
  EXPECT_EQ(f.NumFmtId, 164u);
  EXPECT_EQ(f.Alignment, THorizontalAlignment::Right);
  // A textRotation of 135 comes out as 90 - 135 = -45 degrees.
  EXPECT_EQ(f.Rotation, -45);
  EXPECT_FALSE(f.Locked);
  EXPECT_EQ(styles.CellFormats[2].NumFmtId, 0u);  // a negative id is no id
  EXPECT_EQ(styles.CellFormats[2].FontId, 0u);    // nor one past 32 bits
  ASSERT_EQ(styles.Fonts.size(), 2u);
  EXPECT_EQ(styles.Fonts[1].Name, u"Arial");
  // Sizes are kept in twentieths of a point: 14.5 × 20 = 290.
  EXPECT_EQ(styles.Fonts[1].Size20, 290);
  EXPECT_TRUE(styles.Fonts[1].Bold);
  // An i with val="0" clears italic, while b and u with no val set bold and underline.
  EXPECT_FALSE(styles.Fonts[1].Italic);
  EXPECT_TRUE(styles.Fonts[1].Underline);
  // The rgb attribute carries a leading FF byte, which is dropped, and 0000FF leaves {0, 0, 255}.
  EXPECT_EQ(styles.Fonts[1].Color, (TRgbColor{0, 0, 255}));
  ASSERT_EQ(styles.Fills.size(), 2u);
  // A fill whose pattern is none holds no color.
  EXPECT_EQ(styles.Fills[0], std::nullopt);
  EXPECT_EQ(styles.Fills[1], (TRgbColor{0, 255, 0}));
}

TEST(Styles, ATableFarPastAnyWorkbooksIsRefused) {
  std::string fonts;
  // The loop runs i up to 1 << 20 inclusive and writes 1,048,577 fonts of 7 bytes each, about 7.3
  // MB. Reserving 8 MiB keeps the string from regrowing as it is built.
  fonts.reserve(8 << 20);
  for (size_t i = 0; i <= (size_t{1} << 20); ++i) fonts += "<font/>";
  try {
    TXlsxStyles::Parse("xl/styles.xml", "<styleSheet xmlns=\"" + kMain + "\"><fonts>" + fonts + "</fonts></styleSheet>");
    // Reached only if Parse returns. An exception of any other type escapes the catch and fails
    // the test as well.
    ADD_FAILURE() << "read";
  } catch (const EPackageError& e) {
    EXPECT_THAT(e.what(), HasSubstr("more formats than a workbook holds"));
  }
}

TEST(Styles, AlternateContentReadsTheFallbackInItsPlace) {
  const std::string mc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
  const TXlsxStyles styles = TXlsxStyles::Parse(
      "xl/styles.xml",
      "<styleSheet xmlns=\"" + kMain + "\" xmlns:mc=\"" + mc + "\"><fonts><font><name val=\"A\"/></font>"
      "<mc:AlternateContent><mc:Choice Requires=\"hs\"><font><name val=\"Choice\"/><font/></font></mc:Choice>"
      "<mc:Fallback><font><name val=\"B\"/></font></mc:Fallback></mc:AlternateContent>"
      "<font><name val=\"C\"/></font></fonts><cellXfs><xf fontId=\"2\"/>"
      "<mc:AlternateContent><mc:Choice Requires=\"x14\"><xf fontId=\"9\"/></mc:Choice></mc:AlternateContent>"
      "<xf fontId=\"1\"/></cellXfs></styleSheet>");
  // The Choice inside mc:AlternateContent is skipped and its Fallback is read in its place, giving
  // fonts A, B and C in file order; the nested font inside the Choice adds nothing.
  ASSERT_EQ(styles.Fonts.size(), 3u);
  EXPECT_EQ(styles.Fonts[1].Name, u"B");
  EXPECT_EQ(styles.Fonts[2].Name, u"C");
  ASSERT_EQ(styles.CellFormats.size(), 2u);
  // An AlternateContent that holds only a Choice contributes no format, so the xf with fontId 1
  // comes second.
  EXPECT_EQ(styles.CellFormats[1].FontId, 1u);
}

TEST(CellReferences, ParseAndLimits) {
  struct TCase {
    const char* Text;
    std::optional<std::pair<int64_t, int64_t>> Expected;  // row, column
  };
  // Letters count in bijective base 26, so AA = 26 + 1 = 27, and lowercase letters and $ signs are
  // accepted. XFE1 still parses to column 16385 even though the range parser below refuses it.
  for (const TCase& c : {TCase{"A1", {{1, 1}}}, TCase{"b7", {{7, 2}}}, TCase{"$AA$10", {{10, 27}}},
                         TCase{"XFD1048576", {{1048576, 16384}}}, TCase{"XFE1", {{1, 16385}}},
                         TCase{"C", {{0, 3}}}, TCase{"A0", std::nullopt}, TCase{"", std::nullopt},
                         TCase{"1A", std::nullopt}, TCase{"A1 ", std::nullopt},
                         TCase{"ZZZZZZZZZZZZZZZZZZZZ99999999999999999999", {{int64_t{1} << 40, int64_t{1} << 40}}}}) {
    // "C" alone gives row 0. A0, the empty text, a leading digit and a trailing space are refused.
    // The oversized reference saturates both values at 1 << 40.
    const auto ref = ParseCellReference(c.Text);
    if (!c.Expected) {
      EXPECT_EQ(ref, std::nullopt) << c.Text;
      continue;
    }
    ASSERT_TRUE(ref) << c.Text;
    EXPECT_EQ(ref->Row, c.Expected->first) << c.Text;
    EXPECT_EQ(ref->Column, c.Expected->second) << c.Text;
  }
  // The corners come out ordered whichever way the range is written, and a single reference makes
  // a one-cell range.
  EXPECT_EQ(ParseRangeReference("C3:A1"), (TSheetCellRange{1, 1, 3, 3}));
  EXPECT_EQ(ParseRangeReference("B2"), (TSheetCellRange{2, 2, 2, 2}));
  // XFE is column 16385, so the range is refused, as is one with no end.
  EXPECT_EQ(ParseRangeReference("A1:XFE1"), std::nullopt);
  EXPECT_EQ(ParseRangeReference("A1:"), std::nullopt);
}

TEST(IsoDates, DatesTimesAndNonsense) {
  struct TCase {
    const char* Text;
    std::optional<double> Days;
  };
  // Values count days from 1899-12-30 as day 0, so 1900-03-01 is 61 days on, and a time of day
  // adds its fraction (12:00 is 0.5).
  for (const TCase& c : {TCase{"2024-03-01", 45352.0}, TCase{"1899-12-30", 0.0}, TCase{"1900-03-01", 61.0},
                         TCase{"2024-03-01T12:00:00", 45352.5}, TCase{"2024-03-01T06:00:00Z", 45352.25},
                         TCase{"2024-03-01T18:00:00+02:00", 45352.75}, TCase{"2024-03-01T12:00", 45352.5},
                         TCase{"12:00:00", 0.5}, TCase{"T06:00:00", 0.25}, TCase{"2024-02-30", std::nullopt},
                         TCase{"2024-3-1", std::nullopt}, TCase{"25:00:00", std::nullopt},
                         TCase{"2024-03-01Tnoon", std::nullopt}, TCase{"", std::nullopt},
                         TCase{"2024-03-01 junk", std::nullopt}}) {
    // Both Z and +02:00 are accepted without shifting the time, so 18:00+02:00 still gives .75.
    // Unpadded fields, impossible dates or hours, a time that is not digits and trailing text are
    // all refused.
    const auto days = ParseIsoDateTime(c.Text);
    if (!c.Days) {
      EXPECT_EQ(days, std::nullopt) << c.Text;
    } else {
      ASSERT_TRUE(days) << c.Text;
      EXPECT_NEAR(*days, *c.Days, 1e-9) << c.Text;
    }
  }
}

class WorksheetTest : public ::testing::Test {
 protected:
  // Wraps sheetData in a worksheet that binds r: for the drawing id and places rest after
  // sheetData. Finish is called once the part is parsed and before the data is returned.
  TSheetData Read(const std::string& sheetData, const std::string& rest = "",
                  TSheetBudget budget = {1000, 1 << 20}) {
    TSheetData data;
    TWorksheetReader reader(data, "xl/worksheets/sheet1.xml", budget);
    ParseXmlPart(reader, "xl/worksheets/sheet1.xml",
                 "<worksheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel + "\"><sheetData>" + sheetData +
                     "</sheetData>" + rest + "</worksheet>");
    reader.Finish();
    return data;
  }
  // Returns the refusal message, or "(read)" when nothing was thrown, so a test can also require
  // that an input is read without being refused.
  std::string Failure(const std::string& sheetData, TSheetBudget budget = {1000, 1 << 20}) {
    try {
      Read(sheetData, "", budget);
    } catch (const EPackageError& e) {
      return e.what();
    }
    return "(read)";
  }
};

TEST_F(WorksheetTest, CellsWithoutReferencesFollowTheOneBefore) {
  const TSheetData data = Read(
      "<row><c><v>1</v></c><c><v>2</v></c></row>"
      "<row r=\"4\"><c r=\"C4\"><v>3</v></c><c><v>4</v></c></row>"
      "<row><c><v>5</v></c></row>");
  ASSERT_EQ(data.Rows.size(), 3u);
  // A row without r follows the row before it: the first row is 1, and the row after row 4 is 5.
  EXPECT_EQ(data.Rows[0].Row, 1u);
  EXPECT_EQ(data.Rows[1].Row, 4u);
  EXPECT_EQ(data.Rows[2].Row, 5u);
  // Cell columns count from 0, so B1 is column 1, and the cell without r after C4 becomes D4,
  // column 3.
  EXPECT_EQ(data.Cells[1].Column, 1);  // B1
  EXPECT_EQ(data.Cells[2].Column, 2);  // C4
  EXPECT_EQ(data.Cells[3].Column, 3);  // D4
  EXPECT_EQ(data.LastRow, 5);
  // LastColumn counts from 1, so D4 gives 4; LastRow is 5, from the last row.
  EXPECT_EQ(data.LastColumn, 4);
}

TEST_F(WorksheetTest, CellTypesAsStored) {
  const TSheetData data = Read(
      "<row r=\"1\"><c r=\"A1\"><v>1.5E2</v></c><c r=\"B1\" t=\"s\" s=\"3\"><v>7</v></c>"
      "<c r=\"C1\" t=\"str\"><f>A1&amp;\"x\"</f><v>150x</v></c><c r=\"D1\" t=\"inlineStr\"><is><t>in</t></is></c>"
      "<c r=\"E1\" t=\"b\"><v>0</v></c><c r=\"F1\" t=\"e\"><v>#N/A</v></c><c r=\"G1\" t=\"d\"><v>2024-03-01</v></c>"
      "<c r=\"H1\" s=\"2\"/><c r=\"I1\"><v></v></c><c r=\"J1\" t=\"s\"><v>x</v></c><c r=\"K1\"><v>12abc</v></c></row>");
  ASSERT_EQ(data.Cells.size(), 8u);  // H1, I1 and J1 hold no value
  EXPECT_EQ(data.Cells[0].Type, ECellType::Number);
  // 1.5E2 reads as 150.
  EXPECT_EQ(data.Cells[0].Value.Number, 150);
  EXPECT_EQ(data.Cells[1].Type, ECellType::SharedString);
  // A shared-string cell holds its index, 7, not text, and s becomes the style.
  EXPECT_EQ(data.Cells[1].Value.Index, 7u);
  EXPECT_EQ(data.Cells[1].Style, 3u);
  EXPECT_EQ(data.Cells[2].Type, ECellType::Text);
  // Text values go into the sheet's own text store and are reached by index. The formula is kept
  // apart, is read by cell index and has its &amp; decoded.
  EXPECT_EQ(data.TextAt(data.Cells[2].Value.Index), "150x");
  EXPECT_EQ(data.FormulaOf(2), "A1&\"x\"");
  EXPECT_EQ(data.TextAt(data.Cells[3].Value.Index), "in");
  EXPECT_EQ(data.Cells[4].Type, ECellType::Boolean);
  EXPECT_EQ(data.Cells[5].Type, ECellType::Error);
  EXPECT_EQ(data.TextAt(data.Cells[5].Value.Index), "#N/A");
  EXPECT_EQ(data.Cells[6].Type, ECellType::Date);
  // 2024-03-01 becomes serial 45352, the same count ParseIsoDateTime gives.
  EXPECT_EQ(data.Cells[6].Value.Number, 45352);
  // A number that is no number shows as the text the file holds.
  EXPECT_EQ(data.Cells[7].Type, ECellType::Text);
  EXPECT_EQ(data.TextAt(data.Cells[7].Value.Index), "12abc");
  // K is column 10, counting from 0.
  EXPECT_EQ(data.Cells[7].Column, 10);
}

TEST_F(WorksheetTest, OutOfOrderCellsAndRowsAreSortedLastWriteWins) {
  const TSheetData data = Read(
      "<row r=\"3\"><c r=\"C3\"><f>1</f><v>1</v></c><c r=\"A3\"><v>2</v></c><c r=\"C3\"><f>3</f><v>3</v></c></row>"
      "<row r=\"1\"><c r=\"B1\"><v>4</v></c></row>");
  ASSERT_EQ(data.Rows.size(), 2u);
  EXPECT_EQ(data.Rows[0].Row, 1u);
  // Rows are stored in order of their number, whatever the order in the file.
  EXPECT_EQ(data.Rows[1].Row, 3u);
  const TStoredRow& row3 = data.Rows[1];
  ASSERT_EQ(row3.CellCount, 2u);
  // Within row 3, A3 (column 0) comes first after sorting. Of the two C3 cells only the later one
  // remains, with value 3 and formula "3".
  EXPECT_EQ(data.Cells[row3.FirstCell].Column, 0);
  EXPECT_EQ(data.Cells[row3.FirstCell + 1].Column, 2);
  EXPECT_EQ(data.Cells[row3.FirstCell + 1].Value.Number, 3);
  EXPECT_EQ(data.FormulaOf(row3.FirstCell + 1), "3");
  // A cell without f gives an empty formula.
  EXPECT_EQ(data.FormulaOf(row3.FirstCell), "");
}

TEST_F(WorksheetTest, SizesMergesViewDrawing) {
  const TSheetData data = Read(
      "<row r=\"2\" ht=\"30\" customHeight=\"1\" hidden=\"1\"/>",
      "<mergeCells><mergeCell ref=\"A1:B2\"/><mergeCell ref=\"bad\"/><mergeCell ref=\"A1:XFE2\"/></mergeCells>"
      "<drawing r:id=\"rId7\"/><pageSetup orientation=\"landscape\"/>");
  ASSERT_EQ(data.Rows.size(), 1u);
  // Heights are stored in twentieths of a point, so ht 30 gives 600.
  EXPECT_EQ(data.Rows[0].Height, 600);
  EXPECT_EQ(data.LastRow, 0);  // a row without cells is no content
  ASSERT_EQ(data.Merges.size(), 1u);
  // "bad" does not parse and A1:XFE2 reaches column 16385, so only A1:B2 is kept.
  EXPECT_EQ(data.Merges[0], (TSheetCellRange{1, 1, 2, 2}));
  EXPECT_EQ(data.DrawingId, "rId7");
  EXPECT_EQ(data.Orientation, TSheetOrientation::Landscape);

  TSheetData cols;
  TWorksheetReader reader(cols, "s", {10, 1000});
  ParseXmlPart(reader, "s",
               "<worksheet xmlns=\"" + kMain + "\"><sheetViews><sheetView zoomScale=\"150\"/></sheetViews>"
               "<sheetFormatPr defaultRowHeight=\"20\"/><cols><col min=\"2\" max=\"3\" width=\"20\" hidden=\"1\"/>"
               "<col min=\"5\" max=\"99999\" width=\"1e300\"/><col min=\"0\" max=\"1\" width=\"5\"/>"
               "<col min=\"3\" max=\"6\" width=\"7\"/></cols></worksheet>");
  reader.Finish();
  EXPECT_EQ(cols.Zoom, 150);
  // defaultRowHeight 20 gives 400 twentieths.
  EXPECT_EQ(cols.DefaultRowHeight, 400);
  // Overlapping ranges are kept apart, the earlier one keeping the shared
  // columns; a range with no first column is no range.
  ASSERT_EQ(cols.Columns.size(), 3u);
  // Widths are stored in 256ths of a character, so width 20 gives 5120.
  EXPECT_EQ(cols.Columns[0].Width, 20 * 256);
  EXPECT_TRUE(cols.Columns[0].Hidden);
  // The ranges come out as 2-3 (hidden), 4-6 and 7-16384. The 0-1 range is dropped, and columns
  // past 16384 are cut off.
  EXPECT_EQ(cols.Columns[1].First, 4);
  EXPECT_EQ(cols.Columns[1].Last, 6);
  EXPECT_EQ(cols.Columns[2].First, 7);
  EXPECT_EQ(cols.Columns[2].Last, 16384);
  // A width of 1e300 gives -1 rather than a huge stored width.
  EXPECT_EQ(cols.Columns[2].Width, -1);
  EXPECT_EQ(cols.ColumnRangeOf(3), &cols.Columns[0]);
  EXPECT_EQ(cols.ColumnRangeOf(5), &cols.Columns[1]);
  EXPECT_EQ(cols.ColumnRangeOf(16384), &cols.Columns[2]);
  // Column 1 lies in no kept range, so the lookup gives nullptr.
  EXPECT_EQ(cols.ColumnRangeOf(1), nullptr);
}

TEST_F(WorksheetTest, HostileCountsAreRefusedWithAMessage) {
  // One row past 1,048,576 is refused, with its number in the message.
  EXPECT_THAT(Failure("<row r=\"1048577\"><c><v>1</v></c></row>"), HasSubstr("row 1048577"));
  // A 20-digit row number is not refused; the helper returns "(read)".
  EXPECT_THAT(Failure("<row r=\"99999999999999999999\"><c><v>1</v></c></row>"), HasSubstr("(read)"));
  EXPECT_THAT(Failure("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"), HasSubstr("column 16385"));
  // A row without r after row 1048576 would be row 1048577 and is refused as such.
  EXPECT_THAT(Failure("<row r=\"1048576\"/><row><c><v>1</v></c></row>"), HasSubstr("row 1048577"));
  std::string wide = "<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>";
  // The cell without r after XFD1 would be column 16385.
  EXPECT_THAT(Failure(wide), HasSubstr("column 16385"));
  std::string many = "<row>";
  for (int i = 0; i < 50; ++i) many += "<c><v>1</v></c>";
  many += "</row>";
  // 50 cells against a budget of 20 are refused.
  EXPECT_THAT(Failure(many, {20, 1000}), HasSubstr("more cells or text"));
  std::string merges;
  for (int i = 1; i <= 70; ++i) merges += "<mergeCell ref=\"A" + std::to_string(i) + ":B" + std::to_string(i) + "\"/>";
  try {
    // 70 merge ranges under budget {1000, 1000} are refused with the same message as too many
    // cells.
    Read("", "<mergeCells>" + merges + "</mergeCells>", {1000, 1000});
    ADD_FAILURE() << "read";
  } catch (const EPackageError& e) {
    EXPECT_THAT(e.what(), HasSubstr("more cells or text"));
  }
  // 2000 characters of inline text against a budget of 1000 are refused too.
  EXPECT_THAT(Failure("<row><c t=\"inlineStr\"><is><t>" + std::string(2000, 'x') + "</t></is></c></row>", {20, 1000}),
              HasSubstr("more cells or text"));
}

TEST(Drawings, TwoAndOneCellAnchorsOfPicturesOnly) {
  const std::string xdr = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
  const std::string a = "http://schemas.openxmlformats.org/drawingml/2006/main";
  const std::string xml =
      "<wsDr xmlns=\"" + xdr + "\" xmlns:a=\"" + a + "\" xmlns:r=\"" + kRel + "\">"
      "<twoCellAnchor><from><col>1</col><colOff>10</colOff><row>2</row><rowOff>20</rowOff></from>"
      "<to><col>3</col><colOff>30</colOff><row>4</row><rowOff>40</rowOff></to>"
      "<pic><blipFill><a:blip r:embed=\"rId1\"/></blipFill></pic><clientData/></twoCellAnchor>"
      "<twoCellAnchor><from><col>0</col><row>0</row></from><to><col>1</col><row>1</row></to>"
      "<sp><spPr/></sp><clientData/></twoCellAnchor>"
      "<oneCellAnchor><from><col>-4</col><row>99999999999999999999</row></from><ext cx=\"914400\" cy=\"-1\"/>"
      "<grpSp><pic><blipFill><a:blip r:embed=\"rId2\"/></blipFill></pic></grpSp></oneCellAnchor>"
      "</wsDr>";
  const auto pictures = ParseDrawing("xl/drawings/drawing1.xml", xml, 10);
  // The anchor that holds only a shape gives no picture, so two of the three anchors count; the
  // picture nested in grpSp is still found.
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0].EmbedId, "rId1");
  EXPECT_EQ(pictures[0].From.Column, 1);
  EXPECT_EQ(pictures[0].From.RowOffset, 20);
  // A twoCellAnchor carries a to corner; a oneCellAnchor has only from and an ext size.
  EXPECT_TRUE(pictures[0].HasTo);
  EXPECT_EQ(pictures[0].To.Row, 4);
  EXPECT_EQ(pictures[1].EmbedId, "rId2");
  EXPECT_FALSE(pictures[1].HasTo);
  EXPECT_EQ(pictures[1].From.Column, 0);  // a negative index is no index
  EXPECT_EQ(pictures[1].Width, 914400);
  // cx gives the width as written, and the negative cy becomes 0.
  EXPECT_EQ(pictures[1].Height, 0);
  // The third argument caps how many pictures are returned: with 1, only one of the two comes
  // back.
  EXPECT_EQ(ParseDrawing("d", xml, 1).size(), 1u);
}

TEST(MergeIndex, FindsTheRangeOfACellWithinItsBudget) {
  const std::vector<TSheetCellRange> merges = {{1, 1, 2, 2}, {4, 1, 6, 1}, {1, 10, 1, 1048576}};
  // Against a budget of 100, the 2×2 merge of 4 cells and the 3-cell merge fit, while the range
  // reaching row 1048576 covers over a million cells.
  const TMergeIndex index(merges, 100);
  // At takes the row, then the column, and returns the merge that holds that cell.
  EXPECT_EQ(index.At(2, 2), (TSheetCellRange{1, 1, 2, 2}));
  EXPECT_EQ(index.At(1, 5), (TSheetCellRange{4, 1, 6, 1}));
  // A cell in no kept merge comes back as a one-cell range of its own.
  EXPECT_EQ(index.At(1, 3), (TSheetCellRange{3, 1, 3, 1}));
  // The tall range exceeded the budget and was left out.
  EXPECT_EQ(index.At(20, 1), (TSheetCellRange{1, 20, 1, 20}));
}

TEST(Escapes, DecodedWhereWellFormedKeptElsewhere) {
  struct TCase {
    const char* In;
    const char* Out;
  };
  // _x00e9_ shows that lowercase hex is read and the code point is written as UTF-8. _x00 has no
  // closing underscore and is kept. _xD800_ names a surrogate, which is replaced by the bytes
  // shown rather than written. In __x0041__ and _x_x0041_, the escape is still found right after a
  // stray underscore or a failed _x.
  for (const TCase& c : {TCase{"_x000D_", "\r"}, TCase{"a_x0009_b", "a\tb"}, TCase{"_x00e9_", "\xC3\xA9"},
                         TCase{"_x005F_x0041_", "_x0041_"}, TCase{"_x00", "_x00"}, TCase{"_xD800_", "\xEF\xBF\xBD"},
                         TCase{"__x0041__", "_A_"}, TCase{"_x_x0041_", "_xA"}}) {
    std::string out;
    // AppendUnescaped appends to out, which starts empty for each case.
    AppendUnescaped(out, c.In);
    EXPECT_EQ(out, c.Out) << c.In;
  }
}

}  // namespace
}  // namespace tabulon::xlsx
