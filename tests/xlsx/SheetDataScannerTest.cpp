// The row scanner against the XML parser: every sheet below is read by the
// parser alone and with the scanner, whole and in pieces of many sizes,
// and both must keep the same cells or refuse with the same message (the
// line included). The shapes writers use are read by the scanner itself;
// the others go to the parser and the scanner takes over again after
// them, at the end of the next row the parser reads.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/SheetReads.h"

namespace tabulon::xlsx {
namespace {

using testing::ReadSheet;
using testing::TSheetRead;

// The main namespace, which Sheet binds either as the default or to a prefix. One case binds it
// again to a second prefix on a row, so rows have to be matched by namespace and not by the prefix
// they carry.
const std::string kSpreadsheetMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Wraps rows in a whole worksheet part, with a dimension element before sheetData and mergeCells
// after it, so the reader has to find sheetData among its siblings and carry on past its end. The
// default for more declares the x14ac prefix that kExcelRow's dyDescent attribute needs; a case
// that declares its own prefixes passes them here instead.
std::string Sheet(const std::string& rows, const std::string& prefix = "",
                  const std::string& more = " xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\"") {
  const std::string p = prefix.empty() ? "" : prefix + ":";
  // With a prefix, the main namespace is bound only to that prefix and no default is declared, so
  // every element must carry it: prefix "x" gives xmlns:x and the elements <x:row>, <x:c> and
  // <x:v>.
  const std::string declaration = prefix.empty() ? " xmlns=\"" + kSpreadsheetMain + "\"" : " xmlns:" + prefix + "=\"" + kSpreadsheetMain + "\"";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<" + p + "worksheet" + declaration + more +
         "><" + p + "dimension ref=\"A1:C3\"/><" + p + "sheetData>" + rows + "</" + p + "sheetData><" + p +
         "mergeCells count=\"1\"><" + p + "mergeCell ref=\"A1:B1\"/></" + p + "mergeCells></" + p + "worksheet>";
}

struct TScanCase {
  const char* Name;
  // The whole part as bytes, which ReadSheet takes either at once or cut into pieces.
  std::string Xml;
  // Rows the scanner must read itself when the part comes whole; -1 when
  // the part is refused.
  int Scanned;
};

// A row in the shape writers emit: spans, dyDescent under the x14ac prefix, a shared string, a
// styled number and an empty styled cell. Fault cases put it first so that the fault falls after a
// row the scanner has read, and the "\n" after it moves the fault to a later line, which the
// message must still name.
const std::string kExcelRow =
    "<row r=\"1\" spans=\"1:3\" x14ac:dyDescent=\"0.25\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
    "<c r=\"B1\" s=\"1\"><v>12.5</v></c><c r=\"C1\" s=\"2\"/></row>";

// Cases come in three groups. The first holds shapes the scanner reads itself, with the count of
// rows it takes when the part is whole. The second holds shapes left to the parser, where the
// count covers only the rows around them. The third holds faults, marked -1, which both readers
// must refuse with the same message.
std::vector<TScanCase> Cases() {
  // Traced counts: with a comment in row 2, rows 1 and 3 are scanned, giving 2; after a processing
  // instruction, row 2 goes to the parser and only row 1 counts. The Latin-1 and UTF-16 documents
  // give 0. The UTF-16 string passes its length, 24 bytes for 12 characters, because without a
  // length the constructor stops at the first zero byte. The truncated part ends at find("</row>")
  // + 3, which leaves "</r" in mid tag.
  return {
      {"Excel's rows", Sheet(kExcelRow + "<row r=\"2\" ht=\"30\" customHeight=\"1\" hidden=\"1\"><c r=\"A2\"><v>-1E-3</v></c></row>"), 2},
      {"prefixed elements", Sheet("<x:row r=\"1\"><x:c r=\"A1\" t=\"b\"><x:v>1</x:v></x:c></x:row>", "x"), 1},
      {"references in text and attributes",
       Sheet("<row r=\"1\"><c r=\"A1\" t=\"str\"><f>A2&amp;\"&lt;x&gt;\"</f><v>&#233;&#x4E2D;&quot;&apos;&#x1F600;</v></c>"
             "<c r='B1' t='inlineStr'><is><t xml:space=\"preserve\">a&#10;b\tc\nd </t></is></c></row>"),
       1},
      {"empty elements and shared formulas",
       Sheet("<row r=\"1\"/><row r=\"2\"><c r=\"A2\"><f t=\"shared\" ref=\"A2:A3\" si=\"0\">B2*2</f><v>4</v></c>"
             "<c r=\"B2\" t=\"inlineStr\"><is/></c><c r=\"C2\"><v/></c></row>"
             "<row r=\"3\"><c r=\"A3\"><f t=\"shared\" si=\"0\"/><v>6</v></c></row>"),
       3},
      {"text in UTF-8", Sheet("<row><c t=\"inlineStr\"><is><t>M\xC3\xBCller \xE4\xB8\xAD \xF0\x9F\x98\x80</t></is></c></row>"), 1},
      {"whitespace between elements, CRLF included",
       Sheet("\r\n  <row r=\"1\" >\r\n    <c r=\"A1\"\tt=\"n\" >\n      <v>1</v >\r    </c>\n  </row>\r\n"), 1},
      {"rows without references, out of order", Sheet("<row r=\"3\"><c><v>1</v></c><c r=\"A3\"><v>2</v></c></row><row><c><v>3</v></c></row><row r=\"1\"><c><v>4</v></c></row>"), 3},
      // Shapes left to the parser; the rows around them are scanned.
      {"a comment in a row",
       Sheet("<row r=\"1\"><c><v>1</v></c></row><row r=\"2\"><!-- x --><c><v>2</v></c></row><row r=\"3\"><c><v>3</v></c></row>"), 2},
      {"CDATA", Sheet("<row r=\"1\"><c t=\"str\"><v><![CDATA[<b>]]></v></c></row><row r=\"2\"><c><v>2</v></c></row>"), 1},
      {"a processing instruction between rows", Sheet("<row r=\"1\"/><?pi x?><row r=\"2\"><c><v>2</v></c></row>"), 1},
      {"rich text runs", Sheet("<row><c t=\"inlineStr\"><is><r><t>a</t></r><r><rPr><b/></rPr><t>b</t></r></is></c></row><row><c><v>2</v></c></row>"), 1},
      {"another element in a cell", Sheet("<row><c><v>1</v><extLst><ext uri=\"u\"/></extLst></c></row><row><c><v>2</v></c></row>"), 1},
      {"a carriage return in text", Sheet("<row><c t=\"str\"><v>a\r\nb\rc</v></c></row><row><c><v>2</v></c></row>"), 1},
      {"a tab and a line break in an attribute", Sheet("<row r=\"1\"><c r=\"A\t1\" t=\"s\n\"><v>0</v></c></row><row><c><v>2</v></c></row>"), 1},
      {"a declaration on a row",
       Sheet("<row r=\"1\" xmlns:q=\"urn:q\" q:a=\"1\"><c><v>1</v></c></row><row r=\"2\"><c><v>2</v></c></row>"), 1},
      {"the default namespace declared again",
       Sheet("<row r=\"1\"><c xmlns=\"urn:other\"><v>1</v></c></row><row r=\"2\"><c><v>2</v></c></row>"), 1},
      {"another prefix for the same namespace",
       Sheet("<row r=\"1\"><c><v>1</v></c></row><y:row xmlns:y=\"" + kSpreadsheetMain + "\" r=\"2\"><y:c><y:v>2</y:v></y:c></y:row>"), 1},
      {"markup compatibility around rows",
       Sheet("<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
             "<mc:Choice Requires=\"x\"><row r=\"1\"><c><v>1</v></c></row></mc:Choice>"
             "<mc:Fallback><row r=\"2\"><c><v>2</v></c></row></mc:Fallback></mc:AlternateContent><row r=\"3\"><c><v>3</v></c></row>"),
       0},
      {"sheetData named in a comment first",
       "<worksheet xmlns=\"" + kSpreadsheetMain + "\"><!-- <sheetData> --><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>", 1},
      {"an empty sheetData", "<worksheet xmlns=\"" + kSpreadsheetMain + "\"><sheetData/><cols><col min=\"1\" max=\"2\" width=\"20\"/></cols></worksheet>", 0},
      {"a document in Latin-1",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><worksheet xmlns=\"" + kSpreadsheetMain +
           "\"><sheetData><row><c t=\"inlineStr\"><is><t>M\xFCller</t></is></c></row></sheetData></worksheet>",
       0},
      {"a document in UTF-16", std::string("<\0w\0o\0r\0k\0s\0h\0e\0e\0t\0/\0>\0", 24), 0},
      // Faults: refused alike, at the same line.
      {"a mismatched tag on line 5", Sheet(kExcelRow + "\n<row r=\"2\">\n\n<c><v>1</c></v></row>"), -1},
      {"an entity never declared", Sheet(kExcelRow + "\n\n<row><c t=\"str\"><v>&nbsp;</v></c></row>"), -1},
      {"a character XML does not allow", Sheet(kExcelRow + "\n<row><c t=\"str\"><v>&#1;</v></c></row>"), -1},
      {"bytes that are not UTF-8",
       Sheet(kExcelRow + "\n<row><c t=\"str\"><v>\xC3\x28</v></c></row><row><c t=\"str\"><v>\xED\xA0\x80</v></c></row>"), -1},
      {"U+FFFF", Sheet("\n<row><c t=\"str\"><v>\xEF\xBF\xBF</v></c></row>"), -1},
      {"]]> in text", Sheet("\n<row><c t=\"str\"><v>a]]>b</v></c></row>"), -1},
      {"an attribute twice", Sheet(kExcelRow + "\n<row r=\"2\" r=\"3\"/>"), -1},
      {"an attribute twice through two prefixes",
       Sheet("\n<row r=\"2\" a:z=\"1\" b:z=\"2\"/>", "", " xmlns:a=\"urn:u\" xmlns:b=\"urn:u\""), -1},
      {"an unbound prefix", Sheet(kExcelRow + "\n<row r=\"2\" q:z=\"1\"/>"), -1},
      {"attributes run together", Sheet(kExcelRow + "\n<row><c r=\"A2\"t=\"s\"><v>0</v></c></row>"), -1},
      {"a name starting with a digit", Sheet(kExcelRow + "\n<row><c 1r=\"A2\"><v>0</v></c></row>"), -1},
      {"a truncated part", Sheet(kExcelRow).substr(0, Sheet(kExcelRow).find("</row>") + 3), -1},
      {"a row past the sheet's limits", Sheet("<row r=\"1048577\"><c><v>1</v></c></row>"), -1},
      {"a cell past the sheet's limits", Sheet(kExcelRow + "<row r=\"2\"><c r=\"XFE2\"><v>1</v></c></row>"), -1},
      {"text after the end", Sheet(kExcelRow) + "<row/>", -1},
  };
}

// Pieces of every small size find every place a row can be cut.
const size_t kPieces[] = {0, 1, 2, 3, 4, 5, 7, 11, 16, 64, 1000};

// The parser alone, with the whole part (piece 0) and the scanner off, gives the expected result.
// At each piece size, the scanner must then match that failure text, which carries the line, and
// the kept cells exactly.
TEST(SheetDataScanner, ReadsAsTheParserDoes) {
  for (const TScanCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    const TSheetRead parsed = ReadSheet(c.Xml, 0, false);
    // A case is refused exactly when it is marked -1. If that disagrees, the parser's message is
    // printed.
    EXPECT_EQ(parsed.Failure.empty(), c.Scanned >= 0) << parsed.Failure;
    for (const size_t piece : kPieces) {
      SCOPED_TRACE("pieces of " + std::to_string(piece));
      const TSheetRead scanned = ReadSheet(c.Xml, piece, true);
      EXPECT_EQ(scanned.Failure, parsed.Failure);
      EXPECT_EQ(scanned.Kept, parsed.Kept);
      // The count of scanned rows is pinned only for the whole part; reads cut into pieces are
      // held only to the same cells and the same failure.
      if (piece == 0 && c.Scanned >= 0) {
        EXPECT_EQ(scanned.ScannedRows, static_cast<uint64_t>(c.Scanned));
      }
    }
  }
}

TEST(SheetDataScanner, BudgetsAndNestingBoundHoldAlike) {
  std::string rows;
  // 50 rows of two cells each make 100 cells. Each row's inline text "text of row N" grows with N,
  // and each row also has a formula.
  for (int r = 1; r <= 50; ++r)
    rows += "<row r=\"" + std::to_string(r) + "\"><c t=\"inlineStr\"><is><t>text of row " + std::to_string(r) +
            "</t></is></c><c><f>SUM(A1:A9)</f><v>1</v></c></row>";
  const std::string xml = Sheet(rows);
  // Too few cells, too little text; then a bound on nesting the rows'
  // cells reach (sheetData is at 2, t at 6).
  const TSheetBudget budgets[] = {{40, 1 << 20}, {1 << 16, 900}};
  // The first budget allows 40 cells against 100; the second allows 900 characters of text. The
  // parser must refuse under each, and the scanner must refuse with the same message at every
  // piece size.
  for (const TSheetBudget& budget : budgets) {
    const TSheetRead parsed = ReadSheet(xml, 0, false, budget);
    ASSERT_NE(parsed.Failure, "");
    for (const size_t piece : kPieces) EXPECT_EQ(ReadSheet(xml, piece, true, budget).Failure, parsed.Failure);
  }
  // Nesting goes worksheet 1, sheetData 2, row 3, c 4, is 5 and t 6. So a bound of 5 shuts out the
  // text elements and a bound of 6 just admits them; at each bound the scanner must do what the
  // parser does.
  for (const int depth : {5, 6}) {
    SCOPED_TRACE(depth);
    // The budgets here are wide enough that only the nesting bound can decide the outcome.
    const TSheetRead parsed = ReadSheet(xml, 0, false, {1 << 16, 1 << 20}, depth);
    for (const size_t piece : kPieces) {
      const TSheetRead scanned = ReadSheet(xml, piece, true, {1 << 16, 1 << 20}, depth);
      EXPECT_EQ(scanned.Failure, parsed.Failure);
      EXPECT_EQ(scanned.Kept, parsed.Kept);
    }
  }
  // These pin what the loop leaves open: under a bound of 5 the parser refuses, and at 6 the
  // scanner reads all 50 rows itself.
  EXPECT_NE(ReadSheet(xml, 0, false, {1 << 16, 1 << 20}, 5).Failure, "");
  EXPECT_EQ(ReadSheet(xml, 0, true, {1 << 16, 1 << 20}, 6).ScannedRows, 50u);
}

TEST(SheetDataScanner, ARowLongerThanItHoldsGoesToTheParser) {
  // A row of two megabytes is not held back whole: the parser reads it,
  // and the scanner takes the next one.
  std::string row = "<row r=\"1\">";
  // Each cell adds 200 letters plus 37 bytes of markup, 237 in all. The loop therefore stops just
  // past 2,097,152 bytes, after about 8,849 cells; col % 26 changes the letter from cell to cell.
  for (int col = 1; row.size() < (2u << 20); ++col)
    row += "<c t=\"inlineStr\"><is><t>" + std::string(200, 'a' + col % 26) + "</t></is></c>";
  const std::string xml = Sheet(row + "</row><row r=\"2\"><c><v>2</v></c></row>");
  // 16,384 columns at most: keep the row within them.
  ASSERT_LT(row.size() / 200, 16384u);
  // A text budget of 8 MiB holds the roughly 1.77 million letters, so neither reader refuses on
  // budget.
  const TSheetRead parsed = ReadSheet(xml, 0, false, {1 << 16, 8 << 20});
  for (const size_t piece : {size_t{0}, size_t{65536}}) {
    const TSheetRead scanned = ReadSheet(xml, piece, true, {1 << 16, 8 << 20});
    EXPECT_EQ(scanned.Failure, parsed.Failure);
    EXPECT_EQ(scanned.Kept, parsed.Kept);
    // With the whole part, the scanner reads both rows. In 64 KiB pieces, row 1 outgrows what the
    // scanner holds back and the parser reads it, so only row 2 is scanned.
    EXPECT_EQ(scanned.ScannedRows, piece == 0 ? 2u : 1u);
  }
}

}  // namespace
}  // namespace tabulon::xlsx
