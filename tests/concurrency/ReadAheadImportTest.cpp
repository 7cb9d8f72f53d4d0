// An import whose cells are read on a thread of their own, rows ahead of
// the grid: the grid it gives is the one the import on one thread gives,
// texts and values, for real workbooks and a long delimited text, with
// and without a choice of columns. Under ThreadSanitizer (make tsan) a
// read of the source or the grid shared by the two threads is a race.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/WindowXlsIO.h"
#include "gridio/CellGrid.h"
#include "platform/LocaleSettings.h"
#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

std::string WorkbookFixture(const char* name) {
  return std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/workbooks/" + name;
}

// Each cell's text, kind and value, row by row.
std::string GridText(const TCellGrid& grid) {
  std::string out = std::to_string(grid.ColCount()) + "x" + std::to_string(grid.RowCount()) + "\n";
  for (int32_t row = 0; row < grid.RowCount(); ++row) {
    for (int32_t col = 0; col < grid.ColCount(); ++col) {
      out += ToUtf8(grid.Cells(col, row)) + '|' + std::to_string(static_cast<int>(grid.CellKind(col, row))) + '|' +
             std::to_string(grid.CellValue(col, row)) + '\t';
    }
    out += '\n';
  }
  return out;
}

std::string Imported(const std::string& path, bool readAhead, bool someColumns) {
  TCellGrid grid(UsEnglishLocaleSettings());
  const std::unique_ptr<TWorkbookImport> import = MakeWindowImport(grid, UsEnglishLocaleSettings());
  import->SetReadAhead(readAhead);
  if (someColumns) {
    // Row 1 whole, then columns 1 and 3.
    import->SetImportColumns({1, [](const TCellGrid&) {
                                return std::optional<std::vector<bool>>(std::vector<bool>{false, true, false, true});
                              }});
  }
  import->XLSImport(path);
  return GridText(grid);
}

TEST(ReadAheadImport, GivesTheGridOfTheImportOnOneThread) {
  // A delimited text long enough for many batches, rows of every length.
  const std::filesystem::path text = std::filesystem::path(::testing::TempDir()) / "read-ahead.csv";
  {
    std::ofstream out(text, std::ios::binary);
    out << "Name,Phone,Date,Note\n";
    for (int row = 0; row < 3000; ++row) {
      out << "n" << row;
      if (row % 7 != 0) out << "," << row * 31;
      if (row % 5 != 0) out << ",2024-0" << (row % 9 + 1) << "-1" << (row % 10);
      if (row % 3 == 0) out << ",\"a\nb " << row << "\"";
      out << "\n";
    }
  }
  const std::vector<std::string> books = {WorkbookFixture("xlwt-long-sst.xls"), WorkbookFixture("xlwt-cells.xls"),
                                          WorkbookFixture("calc-formulas.xls"), WorkbookFixture("xlwt-1904.xls"),
                                          WorkbookFixture("calc-pictures.xls"), text.string()};
  for (const std::string& book : books) {
    SCOPED_TRACE(book);
    for (const bool someColumns : {false, true}) {
      EXPECT_EQ(Imported(book, true, someColumns), Imported(book, false, someColumns));
    }
  }
  std::filesystem::remove(text);
}

}  // namespace
}  // namespace tabulon
