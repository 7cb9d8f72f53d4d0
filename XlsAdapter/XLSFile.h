// TXLSFile: the spreadsheet access interface over a workbook loaded into
// memory by the native reader (compound document, BIFF8 records, workbook
// model). The workbook is read-only once loaded: no operation here changes
// it, the choice of a sheet included.
//
// Rows and columns are 1-based here and 0-based in the model. A sheet
// holds rows 1 to 65,536 and columns 1 to 256; a cell read outside them
// fails with "Invalid Row (%d)" / "Invalid Column (%d)" (0-based numbers).
// Sheet-level operations with an active sheet outside 1..SheetCount() fail
// with the sheet list's index message.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "XlsAdapter/ExcelAdapter.h"
#include "XlsAdapter/ExcelFile.h"
#include "platform/FreeNotification.h"
#include "platform/LocaleSettings.h"

namespace tabulon {

class TSheet;
class TWorkbook;
class TWorkSheet;

class TXLSFile final : public TExcelFile {
 public:
  // `aAdapter` (may be null, not owned) gives the folder for relative
  // names and the template store; `settings` are the user's locale
  // settings, which the built-in date formats and FormatValue1904 follow.
  TXLSFile(TXLSAdapter* aAdapter, const TLocaleSettings& settings);
  TXLSFile(TXLSAdapter* aAdapter, bool aAllowOverwritingFiles, const TLocaleSettings& settings);
  ~TXLSFile() override;

  // Only saving would use it.
  bool AllowOverwritingFiles() const { return FAllowOverwritingFiles; }
  // False after opening; nothing here writes.
  bool IsFileModified() const { return FIsFileModified; }
  // The sheet SelectSheet chose (1-based), 0 before any choice: the
  // workbook itself is never changed.
  int32_t SelectedSheet() const { return FSelectedSheet; }

  TCellVariant GetCellValue(int32_t aRow, int32_t aCol) const override;
  TXlsCellValue GetCellValueX(int32_t aRow, int32_t aCol) const override;
  std::u16string GetCellFormula(int32_t aRow, int32_t aCol) const override;
  int32_t GetCommentsCount(int32_t Row) const override;
  std::u16string GetCommentText(int32_t Row, int32_t aPos) const override;
  int32_t GetCommentColumn(int32_t Row, int32_t aPos) const override;
  std::u16string GetPictureName(int32_t Row, int32_t aPos) const override;
  int32_t GetPicturesCount(int32_t Row) const override;
  int32_t RangeCount() const override;
  std::u16string GetRangeName(int32_t index) const override;
  int32_t GetRangeR1(int32_t index) const override;
  int32_t GetRangeR2(int32_t index) const override;
  int32_t GetRangeC1(int32_t index) const override;
  int32_t GetRangeC2(int32_t index) const override;
  int32_t GetRangeSheet(int32_t index) const override;

  int32_t ActiveSheet() const override { return FActiveSheet; }
  void SetActiveSheet(int32_t aSheet) override;
  std::u16string ActiveSheetName() const override;

  int32_t GetColumnWidth(int32_t aCol) const override;
  int32_t GetColumnWidthHiddenIsZero(int32_t aCol) const override;
  int32_t GetRowHeight(int32_t aRow) const override;
  int32_t GetRowHeightHiddenIsZero(int32_t aRow) const override;
  bool GetRowHidden(int32_t aRow) const override;
  bool GetColumnHidden(int32_t aCol) const override;
  int32_t DefaultColWidth() const override;
  int32_t DefaultRowHeight() const override;
  int32_t GetColumnFormat(int32_t aColumn) const override;
  int32_t GetRowFormat(int32_t aRow) const override;
  int32_t GetCellFormat(int32_t aRow, int32_t aCol) const override;
  uint32_t GetColorPalette(TColorPaletteRange Index) const override;
  TZylFont GetFontList(int32_t index) const override;
  TZylFormat GetFormatList(int32_t index) const override;

  int32_t SheetZoom() const override;
  uint8_t PrintOptions() const override;

  TXlsCellRange GetCellMergedBounds(int32_t aRow, int32_t aCol) const override;
  TXlsCellRange GetCellMergedList(int32_t index) const override;
  bool Options1904Dates() const override;

  void Connect() override;
  void Disconnect() override;
  void OpenFile(const std::string& FileName) override;
  void OpenFileAndSearch(const std::string& FileName) override;
  void LoadFromStream(TByteSource& Stream) override;
  void CloseFile() override {}
  int32_t SheetCount() const override;
  void SelectSheet(int32_t SheetNo) override;
  void BeginSheet() override;
  void EndSheet() override {}
  bool CanOptimizeRead() const override { return true; }

  void GetPicture(int32_t Row, int32_t aPos, std::vector<uint8_t>* stream, TXlsImgTypes& PicType,
                  TPictureAnchor& Anchor) const override;

  int32_t CellCount(int32_t aRow) const override;
  TCellVariant GetCellData(int32_t aRow, int32_t aColOffset) const override;
  TXlsCellValue GetCellDataX(int32_t aRow, int32_t aColOffset) const override;
  void GetCellDataX2(int32_t aRow, int32_t aColOffset, TXlsCellValue& v,
                     TRTFRunList& RTFRuns) const override;
  void GetCellValueX2(int32_t aRow, int32_t aCol, TXlsCellValue& v,
                      TRTFRunList& RTFRuns) const override;
  int32_t MaxRow() const override;
  int32_t MaxCol() const override;
  bool IsEmptyRow(int32_t aRow) const override;
  void SetBounds(int32_t aRangePos) override;
  int32_t GetFirstColumn() const override { return FFirstColumn + 1; }
  bool IsWorksheet(int32_t index) const override;
  int32_t FontListCount() const override;
  int32_t FormatListCount() const override;
  int32_t CellMergedListCount() const override;
  void ParseComments() override {}

  int32_t GetRowOutlineLevel(int32_t aRow) const override;
  int32_t DefaultFormatId() const override { return 15; }
  std::u16string FormatValue1904(const TCellVariant& value, std::u16string_view Format,
                                 int32_t& Color) const override;

 private:
  // Fails when not connected (a programming error).
  const TWorkbook& Workbook() const;
  // The active sheet: null for a sheet the directory lists but the stream
  // ended before; fails with the sheet list's message outside the list.
  const TSheet* Sheet() const;
  // The active sheet when it is a worksheet, else null.
  const TWorkSheet* WorkSheet() const;
  // Finds the active sheet again after it or the workbook changed.
  void FindActiveSheet();
  void Open(const std::string& FileName, bool search);
  // Takes a loaded workbook in place of the one held, on its active tab.
  void Load(std::unique_ptr<TWorkbook> workbook);
  // The 1-based column at a 0-based offset from the column window.
  int32_t WindowColumn(int32_t aColOffset) const;
  // The number among all pictures of the active worksheet of the picture
  // at aPos of row Row (all of the sheet's for Row below 1); fails with
  // "Index out of range" when there is no such picture.
  int32_t PictureNumber(const TWorkSheet& sheet, int32_t Row, int32_t aPos) const;

  TFreeLink<TXLSAdapter> FAdapter;
  int32_t FActiveSheet = 0;
  std::unique_ptr<TWorkbook> FWorkbook;
  // The active sheet, found once each time it or the workbook changes:
  // every read of a cell goes through it.
  bool FActiveSheetListed = false;
  const TSheet* FSheet = nullptr;
  const TWorkSheet* FWorkSheet = nullptr;
  // The column window of the offset-addressed reads, 0-based.
  int32_t FFirstColumn = 0;
  int32_t FLastColumn = 0;
  bool FAllowOverwritingFiles = false;
  bool FIsFileModified = false;
  int32_t FSelectedSheet = 0;
  TLocaleSettings FSettings;
  // The pictures of the sheet BeginSheet was last called for, by the
  // 1-based row each starts in: their numbers in picture order. Dropped
  // whenever the active sheet or the workbook changes, so that a row never
  // addresses another sheet's pictures.
  std::map<int32_t, std::vector<int32_t>> FRowPictures;
};

}  // namespace tabulon
