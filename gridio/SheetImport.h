// The import of one sheet of a sheet source into a grid: the grid sized to
// the sheet, its sizes, print orientation, its pictures as cell pictures
// (placed as gridio/PicturePlacement.h says), and every cell of its used
// area written as the text the spreadsheet shows (or as a typed value),
// with the value behind it, merged cells and, when asked, fonts, colours,
// comments and row outlines. TGridExcelIO chooses the sheet and calls
// this; the options mean what they mean there.
#pragma once

#include <cstdint>
#include <functional>

#include "SheetSource/SheetSource.h"
#include "gridio/CellGrid.h"
#include "gridio/GridIOOptions.h"
#include "gridio/ImportColumns.h"

namespace tabulon {

struct TSheetImportSettings {
  TGridIOOptions Options;
  bool AutoResizeGrid = true;
  bool UseUnicode = false;
  bool ZoomSaved = true;
  int32_t Zoom = 100;  // percent, 10..400
  int32_t GridStartRow = 1;
  int32_t GridStartCol = 1;
  int32_t XlsStartRow = 1;
  int32_t XlsStartCol = 1;
  // Told after each imported row: its number and the last row's, both
  // counted from XlsStartRow (0). May be empty.
  std::function<void(int32_t row, int32_t lastRow)> OnRow;
  // The columns the rows below the first ones need. Taken only where an
  // empty cell is no more than an empty text (no merged range, neither
  // cell properties nor read-only flags imported); otherwise every column
  // is imported.
  TImportColumns Columns;
  // The cells are read from the source on a thread of their own, rows
  // ahead of their writing into the grid, under the same conditions; the
  // rows up to Columns.WholeRows are read first, as they are.
  bool ReadAhead = false;
};

// Imports the selected sheet of `source` into `grid`, which stays in batch
// update until the end, also when a read or a rendering fails. Fails with
// "CellGrid can't be nil" when OnRow destroys the grid.
void ImportSheet(TSheetSource& source, TCellGrid& grid, const TSheetImportSettings& settings);

}  // namespace tabulon
