// The main window's grid XlsGrid and its import component XlsIO, set up
// as the window has them. The window and `xls2vcf dump` both import
// through here, so that a workbook gives the same grid in either.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gridio/CellGrid.h"
#include "gridio/GridExcelIO.h"
#include "SheetSource/SheetSource.h"

namespace tabulon {

// XlsIO: an import component bound to `XlsGrid` with the window's
// settings: ImportClearCells off, ImportActiveSheet on, UseUnicode off,
// everything else at its default (AutoResizeGrid on, sizes, images and
// print options imported, cell properties not, sheet A1 at grid column 1,
// row 1, the sheet's own zoom). Its one-argument XLSImport imports the
// first sheet. Files are opened with `opener`, the program's (its texts
// rendered with the user's locale settings).
std::unique_ptr<TGridExcelIO> NewWindowXlsIO(TCellGrid& XlsGrid, TSheetOpener opener);

// Puts `XlsGrid` in the state the window starts it in (8 columns, 1 row,
// no fixed rows or columns, columns 30 pixels wide and column 0 10, no
// texts, merged blocks or pictures): before the first import, and before
// each later one, so that nothing of an earlier workbook stays behind.
void ResetWindowXlsGrid(TCellGrid& XlsGrid);

// The column items the window offers after an import: for each grid column
// from 1 whose header cell (in `headerRow`, grid row 1 unless the user
// names another) is not empty, its number, " - " and the header
// ("3 - Phone"), in column order, the order the window lists them in.
std::vector<std::u16string> WindowColumnItems(const TCellGrid& XlsGrid, int32_t headerRow = 1);

}  // namespace tabulon
