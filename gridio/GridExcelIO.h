// TGridExcelIO: copies one sheet of a workbook into a TCellGrid as the
// texts the spreadsheet shows, with the sheet's sizes, merged cells,
// pictures, print orientation and (when asked) fonts, colours, comments and
// outlines.
//
// Placement. Sheet row r goes to grid row r + GridStartRow - XlsStartRow,
// sheet column c to grid column c + GridStartCol - XlsStartCol; only sheet
// rows from XlsStartRow and columns from XlsStartCol are imported. With the
// defaults, sheet cell A1 lands in grid column 1, grid row 1.
//
// Each import opens the file as a sheet source of its own (from the
// opener it was made with), reads one sheet, and frees it whatever
// happens; the grid keeps the texts and leaves batch update with the cells
// written so far when the import fails.
//
// The component refers to its grid without owning it; when the grid is
// destroyed, the component forgets it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SheetSource/SheetSource.h"
#include "gridio/CellGrid.h"
#include "gridio/GridIOOptions.h"
#include "gridio/ImportColumns.h"
#include "platform/FreeNotification.h"

namespace tabulon {

class TGridExcelIO;

// Told after each imported row: the sheet's number and the number of
// sheets, the row's number and the last row's, both counted from the first
// imported row (0). It must not destroy the component.
using TGridIOProgressEvent = std::function<void(TGridExcelIO& Sender, int32_t SheetNum,
                                                int32_t SheetTot, int32_t RowNum, int32_t RowTot)>;

class TGridExcelIO {
 public:
  // Files are opened with `opener` (the program's: it renders texts with
  // the user's locale settings).
  explicit TGridExcelIO(TSheetOpener opener);
  TGridExcelIO(const TGridExcelIO&) = delete;
  TGridExcelIO& operator=(const TGridExcelIO&) = delete;

  void SetOpener(TSheetOpener opener) { FOpener = std::move(opener); }
  std::u16string Version() const { return u"3.13"; }

  // The grid the import fills; none by default.
  TCellGrid* CellGrid() const { return FCellGrid.Get(); }
  void SetCellGrid(TCellGrid* grid) { FCellGrid.Set(grid); }

  // Size the grid to the sheet (default on).
  bool AutoResizeGrid() const { return FAutoResizeGrid; }
  void SetAutoResizeGrid(bool on) { FAutoResizeGrid = on; }
  // Only chooses how line breaks are written (default off: every break
  // becomes CR LF; on: a CR goes before every LF). Texts are full UTF-16
  // either way.
  bool UseUnicode() const { return FUseUnicode; }
  void SetUseUnicode(bool on) { FUseUnicode = on; }
  // Default 1; a negative value is stored as 1.
  int32_t GridStartRow() const { return FGridStartRow; }
  int32_t GridStartCol() const { return FGridStartCol; }
  void SetGridStartRow(int32_t row);
  void SetGridStartCol(int32_t col);
  // Default 1; 0 or a negative value is stored as 1.
  int32_t XlsStartRow() const { return FXlsStartRow; }
  int32_t XlsStartCol() const { return FXlsStartCol; }
  void SetXlsStartRow(int32_t row);
  void SetXlsStartCol(int32_t col);
  // Sizes follow the sheet's own zoom (default), or Zoom percent.
  bool ZoomSaved() const { return FZoomSaved; }
  void SetZoomSaved(bool on) { FZoomSaved = on; }
  // Default 100; clamped to 10..400.
  int32_t Zoom() const { return FZoom; }
  void SetZoom(int32_t percent);

  TGridIOOptions& Options() { return FOptions; }
  const TGridIOOptions& Options() const { return FOptions; }
  // Takes the options TGridIOOptions::Assign copies.
  void SetOptions(const TGridIOOptions& options) { FOptions.Assign(options); }

  void SetOnProgress(TGridIOProgressEvent handler) { FOnProgress = std::move(handler); }
  // Which columns the next imports write below their first rows
  // (gridio/ImportColumns.h); by default every one.
  void SetImportColumns(TImportColumns columns) { FColumns = std::move(columns); }
  // The cells are read on a thread of their own, rows ahead of their
  // writing into the grid (gridio/RowsAhead.h), where that changes nothing
  // (see TSheetImportSettings::ReadAhead); off by default.
  void SetReadAhead(bool on) { FReadAhead = on; }

  // The sheet names of the last file opened.
  int32_t SheetNamesCount() const { return static_cast<int32_t>(FSheetNames.size()); }
  // `index` from 0 to SheetNamesCount() - 1; else fails with the range
  // message.
  const std::u16string& SheetNames(int32_t index) const;

  // Imports sheet 1 (in workbook order, whichever sheet the file marks
  // active).
  void XLSImport(const std::string& FileName);
  // Imports sheet `SheetNumber` (from 1; below 1 means 1). Beyond the
  // sheet count: "The index "%d" of the property "ActiveSheet" is not in
  // the range %d-%d".
  void XLSImport(const std::string& FileName, int32_t SheetNumber);
  // Imports the sheet of that name, in any letter case. An empty name, or
  // one no sheet has: "Invalid sheet name: "%s"".
  void XLSImport(const std::string& FileName, std::u16string_view SheetName);
  // Opens the file as the import does and only reads its sheet names.
  void LoadSheetNames(const std::string& FileName);

 private:
  // The file as a sheet source, by the opener.
  std::unique_ptr<TSheetSource> Open(const std::string& FileName) const;
  // Reads the sheet names of `source`; `SheetName`
  // non-null: the number of the (last) sheet of that name, else 0.
  int32_t ReadSheets(const TSheetSource& source, const std::u16string* SheetName);
  void Import(const std::string& FileName, int32_t SheetNumber, const std::u16string* SheetName);

  TSheetOpener FOpener;
  TFreeLink<TCellGrid> FCellGrid;
  bool FAutoResizeGrid = true;
  bool FUseUnicode = false;
  std::vector<std::u16string> FSheetNames;
  int32_t FGridStartCol = 1;
  int32_t FGridStartRow = 1;
  int32_t FXlsStartRow = 1;
  int32_t FXlsStartCol = 1;
  bool FZoomSaved = true;
  int32_t FZoom = 100;
  // The sheet being read and the number of sheets, for the progress event.
  int32_t FWorkSheet = 0;
  int32_t FWorkSheetNum = 0;
  TGridIOOptions FOptions;
  TGridIOProgressEvent FOnProgress;
  TImportColumns FColumns;
  bool FReadAhead = false;
};

}  // namespace tabulon
