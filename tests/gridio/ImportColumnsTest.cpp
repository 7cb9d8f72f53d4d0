// An import told which columns the rows below its first ones need: those
// rows get only the chosen columns' cells (the others empty, never read
// from the source), the first rows get every column, the caller chooses
// with the first rows in the grid, and wherever an unread cell could
// differ from an empty one (merged ranges, cell properties) every column
// is imported.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gridio/CellGrid.h"
#include "gridio/SheetImport.h"
#include "tests/gridio/FakeSheetSource.h"

namespace tabulon {
namespace {

using fake::TFakeSheetSource;

// Three rows of three columns: "r1c1" ... "r3c3".
TFakeSheetSource ThreeByThree() {
  TFakeSheetSource source;
  source.Rows = 100;
  source.Columns = 100;
  for (int32_t row = 1; row <= 3; ++row) {
    for (int32_t col = 1; col <= 3; ++col) {
      const std::string text = "r" + std::to_string(row) + "c" + std::to_string(col);
      source.Texts[{row, col}] = std::u16string(text.begin(), text.end());
    }
  }
  return source;
}

// The window's import (the grid not cleared first), keeping grid column 2
// below row `wholeRows`; what the grid held when asked goes to `seen`.
TSheetImportSettings KeepingColumn2(int32_t wholeRows, std::u16string* seen = nullptr) {
  TSheetImportSettings settings;
  settings.Options.ImportClearCells = false;
  settings.Columns.WholeRows = wholeRows;
  settings.Columns.Choose = [seen](const TCellGrid& grid) -> std::optional<std::vector<bool>> {
    if (seen) *seen = std::u16string(grid.Cells(3, 1)) + u"|" + std::u16string(grid.Cells(3, 2));
    return std::vector<bool>{false, false, true};
  };
  return settings;
}

std::u16string Row(const TCellGrid& grid, int32_t row) {
  return std::u16string(grid.Cells(1, row)) + u"," + std::u16string(grid.Cells(2, row)) + u"," +
         std::u16string(grid.Cells(3, row));
}

TEST(ImportColumns, RowsBelowTheWholeOnesGetOnlyTheChosenColumns) {
  TFakeSheetSource source = ThreeByThree();
  TCellGrid grid(UsEnglishLocaleSettings());
  // Texts of an earlier sheet: an unread cell is emptied as an empty one is.
  grid.SetColCount(4);
  grid.SetRowCount(4);
  grid.SetCells(1, 3, u"old");
  std::u16string seen;
  ImportSheet(source, grid, KeepingColumn2(1, &seen));
  EXPECT_EQ(Row(grid, 1), u"r1c1,r1c2,r1c3");
  EXPECT_EQ(Row(grid, 2), u",r2c2,");
  EXPECT_EQ(Row(grid, 3), u",r3c2,");
  // Asked once the whole rows were in, before the first row below them.
  EXPECT_EQ(seen, u"r1c3|");
  // The cells left out were never rendered: 3 of row 1, 1 of each other.
  EXPECT_EQ(source.CellReads, 5);
}

TEST(ImportColumns, EveryColumnWhenTheCallerNamesNone) {
  TFakeSheetSource source = ThreeByThree();
  TCellGrid grid(UsEnglishLocaleSettings());
  TSheetImportSettings settings = KeepingColumn2(2);
  settings.Columns.Choose = [](const TCellGrid&) { return std::optional<std::vector<bool>>(); };
  ImportSheet(source, grid, settings);
  for (int32_t row = 1; row <= 3; ++row) {
    const std::string r = std::to_string(row);
    const std::u16string n(r.begin(), r.end());
    EXPECT_EQ(Row(grid, row), u"r" + n + u"c1,r" + n + u"c2,r" + n + u"c3");
  }
}

TEST(ImportColumns, RowsUpToWholeRowsAreWhole) {
  TFakeSheetSource source = ThreeByThree();
  TCellGrid grid(UsEnglishLocaleSettings());
  std::u16string seen;
  ImportSheet(source, grid, KeepingColumn2(2, &seen));
  EXPECT_EQ(Row(grid, 2), u"r2c1,r2c2,r2c3");
  EXPECT_EQ(Row(grid, 3), u",r3c2,");
  EXPECT_EQ(seen, u"r1c3|r2c3");
  // A sheet no taller than the whole rows: never asked.
  bool asked = false;
  TSheetImportSettings settings = KeepingColumn2(3);
  settings.Columns.Choose = [&asked](const TCellGrid&) {
    asked = true;
    return std::optional<std::vector<bool>>();
  };
  TCellGrid other(UsEnglishLocaleSettings());
  ImportSheet(source, other, settings);
  EXPECT_FALSE(asked);
  EXPECT_EQ(Row(other, 3), u"r3c1,r3c2,r3c3");
}

// Where an unread cell is not the same as an empty one, the choice is not
// taken: each row reads every column.
TEST(ImportColumns, MergedRangesAndCellPropertiesReadEveryColumn) {
  struct TCase {
    const char* Name;
    bool Merged;
    bool Properties;
    bool ReadOnly;
  };
  for (const TCase& c : {TCase{"merged range", true, false, false}, TCase{"cell properties", false, true, false},
                         TCase{"read-only flags", false, false, true}}) {
    SCOPED_TRACE(c.Name);
    TFakeSheetSource source = ThreeByThree();
    if (c.Merged) source.Merged.push_back({1, 3, 2, 3});  // A3:B3
    TCellGrid grid(UsEnglishLocaleSettings());
    TSheetImportSettings settings = KeepingColumn2(1);
    settings.Options.ImportCellProperties = c.Properties;
    settings.Options.ImportLockedCellsAsReadonly = c.ReadOnly;
    ImportSheet(source, grid, settings);
    EXPECT_EQ(Row(grid, 2), u"r2c1,r2c2,r2c3");
  }
}

}  // namespace
}  // namespace tabulon
