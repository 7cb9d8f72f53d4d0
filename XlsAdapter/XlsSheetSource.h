// TXlsSheetSource: a TExcelFile served as a sheet source, so that the grid
// import reads an .xls workbook as it reads any other. The access
// interface keeps the file's own terms (XF indexes, palette positions, the
// file's font numbering, drawing blips, the 1904 date system); this
// adapter turns them into the source's plain ones: each cell's text
// rendered with its number format, the user's locale settings and the
// workbook's date system; styles with RGB colours; pictures as image
// files; dates counted from 1899 whatever system the file counts in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SheetSource/SheetSource.h"
#include "XlsAdapter/ExcelAdapter.h"
#include "XlsAdapter/ExcelFile.h"
#include "XlsAdapter/XlsSheetFormats.h"
#include "platform/LocaleSettings.h"

namespace tabulon {

class TXlsSheetSource final : public TSheetSource {
 public:
  // Takes `file` (not null), not yet connected, and connects it; texts are
  // rendered with `settings`, the user's.
  TXlsSheetSource(std::unique_ptr<TExcelFile> file, const TLocaleSettings& settings);
  // Closes and disconnects the file; their errors are ignored, so that
  // they never hide the one that ended a read.
  ~TXlsSheetSource() override;
  TXlsSheetSource(const TXlsSheetSource&) = delete;
  TXlsSheetSource& operator=(const TXlsSheetSource&) = delete;

  // Opens the workbook at `path` (TExcelFile::OpenFile).
  void Open(const std::string& path);
  const TExcelFile& File() const { return *FFile; }

  int32_t SheetCount() const override;
  std::u16string SheetName(int32_t sheet) const override;
  int32_t ActiveSheet() const override { return FActiveTab; }
  // Also makes it the workbook's selected sheet and prepares its notes.
  void SelectSheet(int32_t sheet) override;
  int32_t RowLimit() const override { return 65536; }
  int32_t ColumnLimit() const override { return 256; }

  // Worked out once per sheet: the last column takes a walk over every
  // row, and the import asks for it row after row.
  int32_t LastRow() const override { return FSelected ? FLastRow : FFile->MaxRow(); }
  int32_t LastColumn() const override { return FSelected ? FLastColumn : FFile->MaxCol(); }
  TSheetCell Cell(int32_t row, int32_t col, bool formulaAsText) override;
  TSheetCellStyle CellStyle(int32_t row, int32_t col) override;
  std::optional<TSheetCellStyle> RowStyle(int32_t row) override;

  int32_t MergedRangeCount() const override { return FFile->CellMergedListCount(); }
  TSheetCellRange MergedRangeAt(int32_t row, int32_t col) const override;

  int32_t DefaultRowHeight() const override { return FFile->DefaultRowHeight(); }
  int32_t DefaultColumnWidth() const override { return FFile->DefaultColWidth(); }
  int32_t RowHeight(int32_t row) const override { return FFile->GetRowHeight(row); }
  int32_t ColumnWidth(int32_t col) const override { return FFile->GetColumnWidth(col); }
  bool ColumnHidden(int32_t col) const override { return FFile->GetColumnHidden(col); }
  // The drawing lays pictures over a row without a row record among the
  // cell rows, and over every row past them, at the default height.
  int32_t PictureRowHeight(int32_t row) const override;
  int32_t Zoom() const override { return FFile->SheetZoom(); }
  std::optional<TSheetOrientation> PrintOrientation() const override;

  int32_t CommentCount(int32_t row) const override { return FFile->GetCommentsCount(row); }
  TSheetComment Comment(int32_t row, int32_t index) const override;
  int32_t RowOutlineLevel(int32_t row) const override { return FFile->GetRowOutlineLevel(row); }

  int32_t PictureCount() const override { return FFile->GetPicturesCount(-1); }
  // The sheet's pictures may take kMaxSheetPictureBytes (their bytes and
  // the files made of them) in all.
  std::optional<TSheetPicture> Picture(int32_t index) override;

 private:
  // The XF a cell is shown with: its own; else its row's when above 0;
  // else its column's; else the default one.
  int32_t CellXF(int32_t cellXF, int32_t row, int32_t col);
  TSheetCellStyle StyleOf(const TZylFormat& format) const;
  std::optional<TRgbColor> PaletteColor(int32_t index) const;

  std::unique_ptr<TExcelFile> FFile;
  TLocaleSettings FSettings;
  int32_t FActiveTab = 0;
  int32_t FSelected = 0;
  bool FDates1904 = false;
  TXlsSheetFormats FFormats;
  // The XFs of the chain, each read once per sheet: the current row's,
  // each column's, the default.
  int32_t FRowXFRow = 0;
  std::optional<int32_t> FRowXF;
  std::vector<std::optional<int32_t>> FColumnXF;
  std::optional<int32_t> FDefaultXF;
  // The selected sheet's used area.
  int32_t FLastRow = 0;
  int32_t FLastColumn = 0;
  // Bytes the selected sheet's pictures have taken so far.
  size_t FPictureBytes = 0;
};

// Opens `path` as an .xls workbook through a spreadsheet object of
// `adapter` (not owned; may be null: a TXLSFile with `settings`). Null when
// the adapter makes no spreadsheet object.
std::unique_ptr<TSheetSource> OpenXlsSheetSource(const std::string& path,
                                                 const TLocaleSettings& settings,
                                                 TExcelAdapter* adapter = nullptr);

// An opener for the grid import that opens files as OpenXlsSheetSource
// does; `adapter` must outlive it.
TSheetOpener XlsSheetOpener(const TLocaleSettings& settings, TExcelAdapter* adapter = nullptr);

}  // namespace tabulon
