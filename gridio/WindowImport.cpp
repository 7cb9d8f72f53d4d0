/*
 * Makes and resets the window's grid and its import component, and lists its columns by their
 * header texts.
 */
#include "gridio/WindowImport.h"

namespace tabulon {

std::unique_ptr<TGridExcelIO> NewWindowXlsIO(TCellGrid& XlsGrid, TSheetOpener opener) {
  auto XlsIO = std::make_unique<TGridExcelIO>(std::move(opener));
  XlsIO->SetCellGrid(&XlsGrid);
  XlsIO->Options().ImportClearCells = false;
  XlsIO->Options().ImportActiveSheet = true;
  XlsIO->SetUseUnicode(false);
  return XlsIO;
}

// A table is made in the window's start state; Reset returns it there.
void ResetWindowXlsGrid(TCellGrid& XlsGrid) { XlsGrid.Reset(); }

std::vector<std::u16string> WindowColumnItems(const TCellGrid& XlsGrid, int32_t headerRow) {
  std::vector<std::u16string> items;
  // Column 0 is skipped; Cells takes the column first, then the row.
  for (int32_t col = 1; col < XlsGrid.ColCount(); ++col) {
    const std::u16string_view header = XlsGrid.Cells(col, headerRow);
    if (header.empty()) continue;
    std::u16string item;
    // The digits of std::to_string are ASCII, so widening each char gives the UTF-16 number:
    // column 12 gives u"12".
    for (char c : std::to_string(col)) item += static_cast<char16_t>(c);
    item += u" - ";
    item += header;
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace tabulon
