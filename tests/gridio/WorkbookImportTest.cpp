// The grid import with the window's settings over real workbooks: files
// written by xlwt and LibreOffice (tests/fixtures/workbooks/make-workbooks)
// and, for what no writer makes, workbooks built in memory and handed to
// the import through a template store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "XlsAdapter/XlsSheetSource.h"
#include "XlsAdapter/XLSFile.h"
#include "gridio/WindowImport.h"
#include "tests/support/BiffBuilder.h"
#include "tests/support/MemoryTemplateStore.h"
#include "tests/support/NotWorkbookFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace tabulon {
namespace {

using test::FixtureWorkbook;
using testing::kBofChart;
using testing::kBofGlobals;
using testing::kBofWorksheet;
using testing::TBiffStream;

// A chart sheet first, then a worksheet.
TBiffStream ChartFirst() {
  TBiffStream s;
  s.Bof(kBofGlobals).BoundSheet(u"Chart", 0x0200).BoundSheet(u"Data").Eof();
  s.Bof(kBofChart).Begin().End().Eof();
  s.Bof(kBofWorksheet).Label(0, 0, 15, u"data").Eof();
  return s;
}

// One sheet whose records `body` writes.
TBiffStream OneSheet(const std::function<void(TBiffStream&)>& body) {
  TBiffStream s;
  s.Bof(kBofGlobals).BoundSheet(u"Sheet1").Eof().Bof(kBofWorksheet);
  body(s);
  s.Eof();
  return s;
}

struct TCellText {
  int32_t Col, Row;
  std::u16string Text;
};

struct ImportCase {
  const char* Name;
  std::string File;  // a fixture, or "mem:" and a stored workbook's name
  std::function<void(TGridExcelIO&, const std::string&)> Import;
  int32_t RowCount, ColCount;
  std::vector<TCellText> Cells;
};

void First(TGridExcelIO& io, const std::string& file) { io.XLSImport(file); }
auto Number(int32_t n) {
  return [n](TGridExcelIO& io, const std::string& file) { io.XLSImport(file, n); };
}
auto Named(std::u16string name) {
  return [name](TGridExcelIO& io, const std::string& file) {
    io.XLSImport(file, std::u16string_view(name));
  };
}

class WorkbookImportTest : public ::testing::TestWithParam<ImportCase> {
 protected:
  WorkbookImportTest() : Adapter(UsEnglishLocaleSettings()) {
    Store.Add("chart-first.xls", ChartFirst());
    // Row 1 stored out of column order: column F before column B.
    Store.Add("out-of-order.xls", OneSheet([](TBiffStream& s) {
      s.Label(0, 5, 15, u"F1").Label(0, 1, 15, u"B1").Label(1, 0, 15, u"A2");
    }));
    // Cells the file puts beyond the sheet's last column.
    Store.Add("beyond-256.xls", OneSheet([](TBiffStream& s) {
      s.Label(0, 2, 15, u"C1").Label(0, 299, 15, u"far").Label(1, 256, 15, u"far");
    }));
    Adapter.SetTemplateStore(&Store);
  }

  testing::TMemoryTemplateStore Store;
  TXLSAdapter Adapter;
};

TEST_P(WorkbookImportTest, ShowsTheSheetAsTheWindowDoes) {
  const ImportCase& c = GetParam();
  TCellGrid grid(UsEnglishLocaleSettings());
  const std::unique_ptr<TGridExcelIO> io = NewWindowXlsIO(grid, XlsSheetOpener(UsEnglishLocaleSettings()));
  std::string file = c.File;
  if (file.starts_with("mem:")) {
    io->SetOpener(XlsSheetOpener(UsEnglishLocaleSettings(), &Adapter));
    file = file.substr(4);
  } else {
    file = FixtureWorkbook(file);
  }
  c.Import(*io, file);
  EXPECT_EQ(grid.RowCount(), c.RowCount);
  EXPECT_EQ(grid.ColCount(), c.ColCount);
  for (const TCellText& cell : c.Cells)
    EXPECT_EQ(std::u16string(grid.Cells(cell.Col, cell.Row)), cell.Text)
        << "grid column " << cell.Col << ", row " << cell.Row;
}

INSTANTIATE_TEST_SUITE_P(
    Workbooks, WorkbookImportTest,
    ::testing::Values(
        // The second sheet is the active one: the first is imported.
        ImportCase{"NumberFormats", "xlwt-import.xls", First, 10, 7,
                   {{1, 1, u"Name"},
                    {2, 2, u"15/03/2023"},
                    {3, 2, u"45.67%"},
                    {4, 2, u"($1,234.50)"},
                    {5, 2, u"02134"},
                    {6, 2, u"line one\r\nline two"},
                    {4, 3, u"$99.00"},
                    {1, 4, u"hidden row"},
                    // Merged B8:C9: the covered cells' own texts stay out.
                    {2, 8, u"merged"},
                    {3, 8, u""},
                    {2, 9, u""},
                    {0, 0, u""}}},
        ImportCase{"SecondSheetByName", "xlwt-import.xls", Named(u"SECOND"), 2, 2, {{1, 1, u"active"}}},
        ImportCase{"SecondSheetByNumber", "xlwt-import.xls", Number(2), 2, 2, {{1, 1, u"active"}}},
        ImportCase{"VeryHiddenFirstSheet", "xlwt-very-hidden.xls", First, 2, 2, {{1, 1, u"very hidden"}}},
        ImportCase{"Values", "xlwt-cells.xls", First, 11, 7,
                   {{3, 2, u"42"},
                    {4, 2, u"1234567.891"},
                    {5, 2, u"TRUE"},
                    {6, 2, u"#DIV/0!"},
                    {1, 3, u"Zo\u00eb \u65e5\u672c"},
                    {6, 3, u"#N/A"},
                    {6, 5, u"60"},
                    {1, 7, u"2023-03-15 06:00"}}},
        // Formulas show their cached results.
        ImportCase{"FormulaResults", "calc-formulas.xls", First, 9, 10,
                   {{4, 2, u"Hello Ann"},
                    {6, 2, u"42"},
                    {7, 2, u"FALSE"},
                    {7, 3, u"TRUE"},
                    {8, 2, u"2.1"},
                    {8, 3, u"#DIV/0!"},
                    {1, 7, u"Merged"}}},
        // A chart sheet first: the window imports it, and gets no cells.
        ImportCase{"ChartSheetFirst", "mem:chart-first.xls", First, 1, 1, {}},
        ImportCase{"WorksheetAfterAChart", "mem:chart-first.xls", Number(2), 2, 2, {{1, 1, u"data"}}},
        ImportCase{"RowOutOfColumnOrder", "mem:out-of-order.xls", First, 3, 7,
                   {{6, 1, u"F1"}, {2, 1, u"B1"}, {1, 2, u"A2"}}},
        ImportCase{"CellBeyondColumn256", "mem:beyond-256.xls", First, 3, 4, {{3, 1, u"C1"}}}),
    [](const ::testing::TestParamInfo<ImportCase>& row) { return row.param.Name; });

TEST(WorkbookImport, AZeroZoomRecordIsTakenAsTenPercent) {
  TCellGrid grid(UsEnglishLocaleSettings());
  NewWindowXlsIO(grid, XlsSheetOpener(UsEnglishLocaleSettings()))->XLSImport(FixtureWorkbook("xlwt-import.xls"));
  // 255 twips at 10%: 1.7 pixels.
  EXPECT_EQ(grid.DefaultRowHeight(), 2);
  EXPECT_EQ(grid.RowHeights(1), 2);
  EXPECT_THAT(grid.MergedBlocks(), ::testing::ElementsAre(TCellBlock{2, 8, 2, 2}));
}

TEST(WorkbookImport, AMissingFileFailsWithTheOpenMessage) {
  TCellGrid grid(UsEnglishLocaleSettings());
  const std::unique_ptr<TGridExcelIO> io = NewWindowXlsIO(grid, XlsSheetOpener(UsEnglishLocaleSettings()));
  EXPECT_EQ(test::MessageOf([&] { io->XLSImport("/no/such/book.xls"); }),
            "Cannot open file \"/no/such/book.xls\". No such file or directory");
  EXPECT_EQ(grid.RowCount(), 1);
  EXPECT_FALSE(grid.Updating());
}

// What the window opens when the user picks a file that is no workbook: the
// system's message, an untouched grid out of batch update, and no wait on a
// FIFO (the open is refused before anything is read).
using NotAWorkbook = test::TempFolder;

TEST_F(NotAWorkbook, TheImportRefusesItWithTheSystemsMessage) {
  for (const test::TNotWorkbookFile& file : test::WriteNotWorkbookFiles(FDir)) {
    TCellGrid grid(UsEnglishLocaleSettings());
    grid.SetRowCount(3);
    grid.SetCells(1, 1, u"kept");
    const std::unique_ptr<TGridExcelIO> io = NewWindowXlsIO(grid, XlsSheetOpener(UsEnglishLocaleSettings()));
    EXPECT_EQ(test::MessageOf([&] { io->XLSImport(file.Path); }), file.XlsMessage) << file.Name;
    EXPECT_EQ(grid.RowCount(), 3) << file.Name;
    EXPECT_EQ(grid.Cells(1, 1), u"kept") << file.Name;
    EXPECT_FALSE(grid.Updating()) << file.Name;
  }
}

}  // namespace
}  // namespace tabulon
