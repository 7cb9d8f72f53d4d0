// An .xlsx or .xlsm workbook (ECMA-376 SpreadsheetML) served as a sheet
// source, so that the grid import reads it as it reads an .xls.
//
// The package's parts are found through their relationships, never by
// their usual names: _rels/.rels names the workbook, the workbook's
// relationships its sheets, shared strings and styles, a sheet's its
// drawing, a drawing's its images. Targets outside the package are never
// opened. Cells are rendered with their number format by the same renderer
// as the .xls route, so a zip code formatted "00000" shows 01234.
//
// The shared strings and styles are read when the source opens; a sheet
// when it is selected, as a stream. Failures raise EPackageError with a
// message for the user.
#pragma once

#include <memory>
#include <string>

#include "SheetSource/SheetSource.h"
#include "platform/LocaleSettings.h"

namespace tabulon {

// Opens the .xlsx/.xlsm at `path`; its texts are rendered with `settings`.
std::unique_ptr<TSheetSource> OpenXlsxSheetSource(const std::string& path, const TLocaleSettings& settings);

// True when the ZIP archive at `path` holds "[Content_Types].xml" and a
// workbook part (through _rels/.rels, else at xl/workbook.xml): it is an
// .xlsx or .xlsm package whatever its name. Fails with EPackageError when
// the archive cannot be read.
bool IsXlsxPackage(const std::string& path);

}  // namespace tabulon
