// The window's import component: the grid import set up as the window's
// XlsIO, bound to its grid.
#pragma once

#include <memory>

#include "app/WorkbookImport.h"
#include "gridio/CellGrid.h"
#include "platform/LocaleSettings.h"

namespace tabulon {

std::unique_ptr<TWorkbookImport> MakeWindowImport(TCellGrid& grid, const TLocaleSettings& settings);

}  // namespace tabulon
