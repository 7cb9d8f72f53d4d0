/*
 * Drives one sheet import into the grid. Open gets a sheet source from the opener, ReadSheets
 * records every sheet name and can find one in any letter case, and Import picks the sheet and
 * hands it to ImportSheet with the stored settings. The three XLSImport forms differ only in how
 * they ask Import for a sheet, while LoadSheetNames stops once the names are read. Failures are
 * thrown as EExcelException, and the source's unique_ptr frees it on every path.
 */
#include "gridio/GridExcelIO.h"

#include <algorithm>

#include "XlsAdapter/common/ExcelException.h"
#include "XlsAdapter/common/XlsErrors.h"
#include "gridio/GridIOMessages.h"
#include "gridio/SheetImport.h"
#include "platform/Printf.h"
#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

[[noreturn]] void FailInvalidSheetName(std::u16string_view name) {
  throw EExcelException(Printf(GridIOMessages::InvalidSheetName, ToUtf8(name).c_str()));
}

}  // namespace

TGridExcelIO::TGridExcelIO(TSheetOpener opener) : FOpener(std::move(opener)) {}

// A negative start becomes 1 but 0 is kept, unlike the sheet starts below, where 0 also becomes 1.
void TGridExcelIO::SetGridStartRow(int32_t row) { FGridStartRow = row < 0 ? 1 : row; }
void TGridExcelIO::SetGridStartCol(int32_t col) { FGridStartCol = col < 0 ? 1 : col; }
void TGridExcelIO::SetXlsStartRow(int32_t row) { FXlsStartRow = row <= 0 ? 1 : row; }
void TGridExcelIO::SetXlsStartCol(int32_t col) { FXlsStartCol = col <= 0 ? 1 : col; }
// For example, 5 is stored as 10 and 500 as 400.
void TGridExcelIO::SetZoom(int32_t percent) { FZoom = std::clamp(percent, 10, 400); }

const std::u16string& TGridExcelIO::SheetNames(int32_t index) const {
  if (index < 0 || index >= SheetNamesCount())
    FailIndexOutOfRange(index, "SheetNames", 0, SheetNamesCount() - 1);
  return FSheetNames[static_cast<size_t>(index)];
}

std::unique_ptr<TSheetSource> TGridExcelIO::Open(const std::string& FileName) const {
  // Every file goes to the opener, whatever its name: the program's opener
  // tells a workbook from text by its content.
  if (!FOpener) throw EExcelException(GridIOMessages::NoSpreadsheet);
  std::unique_ptr<TSheetSource> source = FOpener(FileName);
  if (!source) throw EExcelException(GridIOMessages::NoSpreadsheet);
  return source;
}

int32_t TGridExcelIO::ReadSheets(const TSheetSource& source, const std::u16string* SheetName) {
  // Upper-cased once, so each sheet name can be compared in any letter case.
  const std::u16string wanted = SheetName ? UnicodeUpper(*SheetName) : std::u16string();
  const int32_t count = source.SheetCount();
  int32_t chosen = 0;
  FSheetNames.clear();
  // These leave FWorkSheet and FWorkSheetNum at the sheet count; Import sets both back to 1
  // afterwards.
  FWorkSheetNum = count;
  for (int32_t i = 1; i <= count; ++i) {
    FWorkSheet = i;
    FSheetNames.push_back(source.SheetName(i));
    // There is no break, so a later match overwrites: the last sheet of that name wins, and 0
    // stays when none matches.
    if (SheetName && UnicodeUpper(FSheetNames.back()) == wanted) chosen = i;
  }
  return chosen;
}

void TGridExcelIO::XLSImport(const std::string& FileName) { Import(FileName, -1, nullptr); }

void TGridExcelIO::XLSImport(const std::string& FileName, int32_t SheetNumber) {
  Import(FileName, SheetNumber, nullptr);
}

void TGridExcelIO::XLSImport(const std::string& FileName, std::u16string_view SheetName) {
  // An empty name fails before any file is opened.
  if (SheetName.empty()) FailInvalidSheetName(SheetName);
  const std::u16string name(SheetName);
  Import(FileName, 0, &name);
}

void TGridExcelIO::LoadSheetNames(const std::string& FileName) {
  const std::unique_ptr<TSheetSource> source = Open(FileName);
  ReadSheets(*source, nullptr);
}

void TGridExcelIO::Import(const std::string& FileName, int32_t SheetNumber,
                          const std::u16string* SheetName) {
  if (!FCellGrid) throw EExcelException(GridIOMessages::NoCellGrid);
  const std::unique_ptr<TSheetSource> source = Open(FileName);
  const int32_t named = ReadSheets(*source, SheetName);

  // Only one sheet is imported, so progress reports it as sheet 1 of 1.
  FWorkSheetNum = 1;
  FWorkSheet = 1;
  int32_t chosen = SheetNumber;
  if (SheetName) {
    if (named == 0) FailInvalidSheetName(*SheetName);
    chosen = named;
  }
  // The -1 from the one-argument XLSImport, or a 0, becomes 1.
  chosen = std::max(chosen, 1);
  const int32_t count = source->SheetCount();
  // With 3 sheets, a request for 5 fails with the range 1-3; a source with no sheets fails even
  // for sheet 1.
  if (chosen > count) FailIndexOutOfRange(chosen, "ActiveSheet", 1, count);
  source->SelectSheet(chosen);

  TSheetImportSettings settings;
  settings.Options = FOptions;
  settings.AutoResizeGrid = FAutoResizeGrid;
  settings.UseUnicode = FUseUnicode;
  settings.ZoomSaved = FZoomSaved;
  settings.Zoom = FZoom;
  settings.GridStartRow = FGridStartRow;
  settings.GridStartCol = FGridStartCol;
  settings.XlsStartRow = FXlsStartRow;
  settings.XlsStartCol = FXlsStartCol;
  settings.Columns = FColumns;
  settings.ReadAhead = FReadAhead;
  if (FOnProgress) {
    settings.OnRow = [this](int32_t row, int32_t lastRow) {
      FOnProgress(*this, FWorkSheet, FWorkSheetNum, row, lastRow);
    };
  }
  // Nothing since the check above could destroy the grid; a progress
  // handler that does ends ImportSheet with "CellGrid can't be nil". The
  // grid is told once, at the end, of all the import changed.
  TCellGridUpdate update(*FCellGrid.Get());
  ImportSheet(*source, *FCellGrid.Get(), settings);
  // Reached only when ImportSheet returns normally.
  FCellGrid->SetDefaultVerticalAlignment(vaBottom);
}

}  // namespace tabulon
