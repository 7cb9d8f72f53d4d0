// The import reading its cells ahead on a thread of its own: the grid is
// the one the import on one thread writes (rows of every length, a choice
// of columns, batches cut by rows and by cells), progress is told row by
// row in order, and a cell the source cannot read fails the import with
// the source's own error, the rows before it written.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "gridio/CellGrid.h"
#include "gridio/RowsAhead.h"
#include "gridio/SheetImport.h"
#include "tests/gridio/FakeSheetSource.h"

namespace tabulon {
namespace {

using fake::TFakeSheetSource;

std::u16string Text(const std::string& text) { return {text.begin(), text.end()}; }

// `rows` rows of from 0 to `columns` cells, their lengths mixed.
TFakeSheetSource Rows(int32_t rows, int32_t columns) {
  TFakeSheetSource source;
  source.Rows = 1 << 20;
  source.Columns = 1 << 14;
  for (int32_t row = 1; row <= rows; ++row) {
    for (int32_t col = 1; col <= row * 7919 % (columns + 1); ++col)
      source.Texts[{row, col}] = Text(std::to_string(row) + ":" + std::to_string(col));
  }
  return source;
}

class TFailingSource : public TFakeSheetSource {
 public:
  int32_t FailingRow = 0;
  TSheetCell Cell(int32_t row, int32_t col, bool formula) override {
    if (row == FailingRow) throw std::runtime_error("row " + std::to_string(row) + " is damaged");
    return TFakeSheetSource::Cell(row, col, formula);
  }
};

std::u16string GridText(const TCellGrid& grid) {
  std::u16string out;
  for (int32_t row = 0; row < grid.RowCount(); ++row) {
    for (int32_t col = 0; col < grid.ColCount(); ++col) out += std::u16string(grid.Cells(col, row)) + u'|';
    out += u'\n';
  }
  return out;
}

struct TImport {
  std::u16string Grid;
  std::vector<int32_t> Progress;
};

TImport Import(TFakeSheetSource& source, bool readAhead, bool someColumns) {
  TSheetImportSettings settings;
  settings.Options.ImportClearCells = false;
  settings.ReadAhead = readAhead;
  if (someColumns) {
    settings.Columns.WholeRows = 2;
    settings.Columns.Choose = [](const TCellGrid&) {
      std::vector<bool> needed(200, false);
      needed[2] = needed[5] = needed[150] = true;
      return std::optional<std::vector<bool>>(needed);
    };
  }
  TImport import;
  settings.OnRow = [&import](int32_t row, int32_t) { import.Progress.push_back(row); };
  TCellGrid grid(UsEnglishLocaleSettings());
  ImportSheet(source, grid, settings);
  import.Grid = GridText(grid);
  return import;
}

TEST(RowsAhead, WritesTheGridTheImportOnOneThreadWrites) {
  struct TCase {
    const char* Name;
    int32_t Rows;
    int32_t Columns;
  };
  // Batches end at 256 rows, or at 16,384 cells once they hold a row.
  for (const TCase& c : {TCase{"one row", 1, 3}, TCase{"many short rows", 2000, 6},
                         TCase{"rows as wide as a batch", 24, 16000}}) {
    for (const bool someColumns : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (someColumns ? ", some columns" : ""));
      TFakeSheetSource alone = Rows(c.Rows, c.Columns);
      TFakeSheetSource ahead = Rows(c.Rows, c.Columns);
      const TImport expected = Import(alone, false, someColumns);
      const TImport actual = Import(ahead, true, someColumns);
      EXPECT_EQ(actual.Grid, expected.Grid);
      EXPECT_EQ(actual.Progress, expected.Progress);
      EXPECT_EQ(ahead.CellReads, alone.CellReads);
    }
  }
}

TEST(RowsAhead, ACellThatFailsFailsTheImportAfterTheRowsBeforeIt) {
  for (const int32_t failing : {1, 256, 257, 480}) {
    SCOPED_TRACE(failing);
    TFailingSource source;
    source.Rows = 1 << 20;
    source.Columns = 1 << 14;
    for (int32_t row = 1; row <= 500; ++row) source.Texts[{row, 1}] = Text(std::to_string(row));
    source.FailingRow = failing;
    TSheetImportSettings settings;
    settings.ReadAhead = true;
    TCellGrid grid(UsEnglishLocaleSettings());
    try {
      ImportSheet(source, grid, settings);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "row " + std::to_string(failing) + " is damaged");
    }
    EXPECT_EQ(grid.Cells(1, failing - 1), failing > 1 ? Text(std::to_string(failing - 1)) : u"");
    EXPECT_EQ(grid.Cells(1, failing), u"");
  }
}

// The reader stopped early (the import failed on the grid's side) stops
// reading and leaves nothing running.
TEST(RowsAhead, StopsWhenDestroyedBeforeTheLastRow) {
  TFakeSheetSource source = Rows(2000, 4);
  {
    TRowsAhead rows(source, 1, 2000, 1, 4, {});
    for (int32_t row = 1; row <= 100; ++row) EXPECT_EQ(rows.Next().Row, row);
  }
  // At most the batches held back were read past row 100.
  EXPECT_LE(source.MaxRowRead, 100 + TRowsAhead::kBatchRows * static_cast<int32_t>(TRowsAhead::kBatches + 1));
}

}  // namespace
}  // namespace tabulon
