// The window's import component: the grid import set up as the window's
// XlsIO, bound to its grid.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/WorkbookImport.h"
#include "gridio/CellGrid.h"
#include "platform/LocaleSettings.h"

namespace tabulon {

// XlsIO as NewWindowXlsIO sets it up, bound to `grid`, with `settings`
// the user's, opening each file by its content (app/SheetOpener.h: an .xls
// workbook or delimited text, read as SetTextChoice says). The window and
// the commands of `xls2vcf` import through it, so that a file gives them
// all the same grid and the same vCards.
std::unique_ptr<TWorkbookImport> MakeWindowImport(TCellGrid& grid, const TLocaleSettings& settings);

// The same, importing the chosen sheet.
std::unique_ptr<TWorkbookImport> MakeSheetImport(TCellGrid& grid, const TLocaleSettings& settings,
                                                 TSheetChoice sheet);

}  // namespace tabulon
