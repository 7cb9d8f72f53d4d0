#include "gridio/WindowImport.h"

namespace tabulon {

std::unique_ptr<TGridExcelIO> NewWindowXlsIO(TCellGrid& XlsGrid, const TLocaleSettings& settings) {
  auto XlsIO = std::make_unique<TGridExcelIO>(settings);
  XlsIO->SetCellGrid(&XlsGrid);
  XlsIO->Options().ImportClearCells = false;
  XlsIO->Options().ImportActiveSheet = true;
  XlsIO->SetUseUnicode(false);
  return XlsIO;
}

// A table is made in the window's start state; Reset returns it there.
void ResetWindowXlsGrid(TCellGrid& XlsGrid) { XlsGrid.Reset(); }

}  // namespace tabulon
