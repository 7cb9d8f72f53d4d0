// Packages made to mislead or exhaust the .ods reader: each is refused
// with a sentence, never read at a cost out of proportion to its size.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "OdsSheet/OdsSheetSource.h"
#include "tests/ods/OdsFiles.h"
#include "tests/support/TempFolder.h"

namespace tabulon {
namespace {

using ::testing::HasSubstr;
using testing::OdsContent;
using testing::OdsPackage;
using testing::OdsTable;
using testing::TZipBytes;

class OdsBadInputTest : public test::TempFolder {
 protected:
  std::string Refusal(const std::string& bytes) {
    try {
      OpenOdsSheetSource(File("bad.ods", bytes));
    } catch (const std::exception& error) {
      return error.what();
    }
    return {};
  }
};

const std::string kOneCell =
    OdsContent(OdsTable("S", "<table:table-row><table:table-cell><text:p>a</text:p></table:table-cell></table:table-row>"));

TEST_F(OdsBadInputTest, PackagesOfOtherKindsAreRefusedByName) {
  struct TCase {
    const char* MimeType;
    const char* Named;
  };
  for (const TCase& c : {TCase{"application/vnd.oasis.opendocument.text", "text document (.odt)"},
                         TCase{"application/vnd.oasis.opendocument.presentation", "presentation (.odp)"},
                         TCase{"application/vnd.oasis.opendocument.graphics", "drawing (.odg)"},
                         TCase{"application/vnd.oasis.opendocument.future", "OpenDocument file of another kind"},
                         TCase{"application/epub+zip", "ZIP package of another kind"}}) {
    EXPECT_THAT(Refusal(OdsPackage(kOneCell, {}, c.MimeType)), HasSubstr(c.Named)) << c.MimeType;
  }
}

TEST_F(OdsBadInputTest, MimetypeMustComeFirst) {
  const std::string bytes = TZipBytes()
                                .Add("content.xml", kOneCell)
                                .Add("mimetype", "application/vnd.oasis.opendocument.spreadsheet", testing::kStored)
                                .Bytes();
  EXPECT_THAT(Refusal(bytes), HasSubstr("without the \"mimetype\" entry"));
}

TEST_F(OdsBadInputTest, MissingContentIsRefused) {
  const std::string bytes =
      TZipBytes().Add("mimetype", "application/vnd.oasis.opendocument.spreadsheet", testing::kStored).Bytes();
  EXPECT_THAT(Refusal(bytes), HasSubstr("has no \"content.xml\""));
}

// No entity is ever declared or expanded: a "billion laughs" content.xml
// fails at its document type.
TEST_F(OdsBadInputTest, DocumentTypeIsRefused) {
  std::string laughs = R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol">)";
  laughs += R"(<!ENTITY lol1 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">)";
  for (int i = 2; i <= 9; ++i)
    laughs += "<!ENTITY lol" + std::to_string(i) + " \"" + [&] {
      std::string refs;
      for (int k = 0; k < 10; ++k) refs += "&lol" + std::to_string(i - 1) + ";";
      return refs;
    }() + "\">";
  laughs += "]><office:document-content>&lol9;</office:document-content>";
  EXPECT_THAT(Refusal(OdsPackage(laughs)), HasSubstr("document type"));
}

TEST_F(OdsBadInputTest, MalformedAndTooDeepXmlIsRefused) {
  EXPECT_THAT(Refusal(OdsPackage(kOneCell.substr(0, kOneCell.size() / 2))), HasSubstr("content.xml"));
  EXPECT_THAT(Refusal(OdsPackage("<a><b></a>")), HasSubstr("content.xml"));
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  EXPECT_THAT(Refusal(OdsPackage(deep)), HasSubstr("nested deeper"));
}

// A small file may not ask the grid for millions of cells by repeating
// one that holds something.
TEST_F(OdsBadInputTest, RepeatsPastTheBudgetAreRefused) {
  const std::string rows =
      R"(<table:table-row table:number-rows-repeated="1000000">)"
      R"(<table:table-cell table:number-columns-repeated="16384"><text:p>x</text:p></table:table-cell></table:table-row>)";
  EXPECT_THAT(Refusal(OdsPackage(OdsContent(OdsTable("Bomb", rows)))), HasSubstr("repeats cells"));
  // Merges repeated count as well.
  const std::string merges =
      R"(<table:table-row table:number-rows-repeated="1000000">)"
      R"(<table:table-cell table:number-columns-spanned="2"><text:p>x</text:p></table:table-cell>)"
      R"(<table:covered-table-cell/></table:table-row>)";
  EXPECT_THAT(Refusal(OdsPackage(OdsContent(OdsTable("Bomb", merges)))), HasSubstr("repeats cells"));
}

TEST_F(OdsBadInputTest, RepeatedSpacesPastTheBudgetAreRefused) {
  std::string cells;
  for (int i = 0; i < 100; ++i)
    cells += R"(<table:table-cell><text:p><text:s text:c="999999999"/></text:p></table:table-cell>)";
  EXPECT_THAT(Refusal(OdsPackage(OdsContent(OdsTable("S", "<table:table-row>" + cells + "</table:table-row>")))),
              HasSubstr("repeats spaces"));
}

TEST_F(OdsBadInputTest, HostileCountsAndAddressesAreHeldToTheGrid) {
  // Counts beyond any integer, zero and negative counts, an end cell
  // address far past the grid: read, held to the grid's limits.
  const std::string rows =
      R"(<table:table-row table:number-rows-repeated="0"><table:table-cell table:number-columns-repeated="-5">)"
      R"(<text:p>a</text:p></table:table-cell><table:table-cell table:number-columns-spanned="99999999999999999999">)"
      R"(<text:p>b</text:p><draw:frame table:end-cell-address="S.ZZZZZZZZZZ99999999999"><draw:image xlink:href="P/x.png"/>)"
      R"(</draw:frame></table:table-cell></table:table-row>)";
  auto source = OpenOdsSheetSource(File("odd.ods", OdsPackage(OdsContent(OdsTable("S", rows)))));
  source->SelectSheet(1);
  EXPECT_EQ(source->Cell(1, 1, false).Text, u"a");
  EXPECT_EQ(source->Cell(1, 2, false).Text, u"b");
  EXPECT_EQ(source->MergedRangeAt(1, 5).Right, kMaxSheetColumns);
  EXPECT_EQ(source->LastColumn(), kMaxSheetColumns);
}

TEST_F(OdsBadInputTest, NotAnArchiveOrAnEmptySpreadsheet) {
  EXPECT_THAT(Refusal("Name,Phone\n"), HasSubstr("not a complete ZIP archive"));
  auto empty = OpenOdsSheetSource(File("empty.ods", OdsPackage(OdsContent(""))));
  EXPECT_EQ(empty->SheetCount(), 0);
  EXPECT_EQ(empty->ActiveSheet(), 0);
  EXPECT_EQ(empty->LastRow(), 0);
}

}  // namespace
}  // namespace tabulon
