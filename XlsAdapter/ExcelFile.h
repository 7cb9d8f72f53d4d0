// TExcelFile: the access interface over an open .xls workbook, without
// the workbook model behind it. TXLSFile (XlsAdapter/XLSFile.h) is the one
// implementation; tests put fakes in its place.
//
// Index bases. Sheets, rows, columns, palette positions, comment rows and
// named ranges count from 1: row 1, column 1 is cell A1. XF and font
// indexes are the file's own 0-based numbers. The offset-addressed reads
// (GetCellData family, CellCount) take a 0-based column offset from the
// window that SetBounds sets; comment positions within a row count from 0.
//
// Sheet-level reads address the active sheet (ActiveSheet). On a chart
// sheet or a sheet of another unsupported kind they give the fallback
// their comment names instead of failing.
//
// Only reading is offered: this system writes no spreadsheet. The
// operations keep the order in which the interface has always listed
// them, reads only.
//
// This is the .xls route's interface, in the file's own terms (XF and
// font indexes, palette positions, drawing blips); its value types live
// in XlsAdapter/common/, so that it includes nothing of the record layer.
// The grid import reads a TSheetSource instead (SheetSource/), which
// TXlsSheetSource serves from any TExcelFile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "XlsAdapter/PictureAnchor.h"
#include "XlsAdapter/common/DrawingTypes.h"
#include "XlsAdapter/common/RichString.h"
#include "XlsAdapter/common/XlsCellRange.h"
#include "XlsAdapter/common/XlsCellValue.h"
#include "XlsAdapter/common/ZylFormat.h"
#include "platform/ByteSource.h"

namespace tabulon {

// A palette position, 1..56.
using TColorPaletteRange = int32_t;

class TExcelFile {
 public:
  virtual ~TExcelFile() = default;

  // --- Cells, comments, names ------------------------------------------
  // The cell's value: empty when there is no cell; shared and rich texts
  // as plain text; a formula cell's cached result.
  virtual TCellVariant GetCellValue(int32_t aRow, int32_t aCol) const = 0;
  // The whole value record; XF -1 and IsFormula false when there is no cell.
  virtual TXlsCellValue GetCellValueX(int32_t aRow, int32_t aCol) const = 0;
  // The formula of a formula cell as text beginning with "=", else empty.
  virtual std::u16string GetCellFormula(int32_t aRow, int32_t aCol) const = 0;
  // Notes anchored in a row (0 on other sheets), their texts and 1-based
  // columns (1 when the row has none).
  virtual int32_t GetCommentsCount(int32_t Row) const = 0;
  virtual std::u16string GetCommentText(int32_t Row, int32_t aPos) const = 0;
  virtual int32_t GetCommentColumn(int32_t Row, int32_t aPos) const = 0;
  // The pictures of the active worksheet, addressed as GetPicture does:
  // the shape name of one, and their number (for Row below 1 all of the
  // sheet's, else those BeginSheet indexed for that row). Other sheets:
  // an empty name, 0.
  virtual std::u16string GetPictureName(int32_t Row, int32_t aPos) const = 0;
  virtual int32_t GetPicturesCount(int32_t Row) const = 0;
  // Defined names, 1-based; rows, columns and sheets of their areas
  // 1-based, 0 where the name has none.
  virtual int32_t RangeCount() const = 0;
  virtual std::u16string GetRangeName(int32_t index) const = 0;
  virtual int32_t GetRangeR1(int32_t index) const = 0;
  virtual int32_t GetRangeR2(int32_t index) const = 0;
  virtual int32_t GetRangeC1(int32_t index) const = 0;
  virtual int32_t GetRangeC2(int32_t index) const = 0;
  virtual int32_t GetRangeSheet(int32_t index) const = 0;

  // --- Active sheet ----------------------------------------------------------
  // The sheet every sheet-level read addresses, 1-based; the setter does
  // not check the range.
  virtual int32_t ActiveSheet() const = 0;
  virtual void SetActiveSheet(int32_t aSheet) = 0;
  virtual std::u16string ActiveSheetName() const = 0;

  // --- Sizes and formats -------------------------------------------------------
  // Widths in 1/256 of a character; heights in twips. The HiddenIsZero
  // forms give 0 for a hidden column or row. Other sheets: 0.
  virtual int32_t GetColumnWidth(int32_t aCol) const = 0;
  virtual int32_t GetColumnWidthHiddenIsZero(int32_t aCol) const = 0;
  virtual int32_t GetRowHeight(int32_t aRow) const = 0;
  virtual int32_t GetRowHeightHiddenIsZero(int32_t aRow) const = 0;
  virtual bool GetRowHidden(int32_t aRow) const = 0;
  virtual bool GetColumnHidden(int32_t aCol) const = 0;
  // Other sheets: 10 and 255.
  virtual int32_t DefaultColWidth() const = 0;
  virtual int32_t DefaultRowHeight() const = 0;
  // XF indexes: of the column's settings, of a formatted row (other
  // sheets: 0), of the cell; -1 when there is none.
  virtual int32_t GetColumnFormat(int32_t aColumn) const = 0;
  virtual int32_t GetRowFormat(int32_t aRow) const = 0;
  virtual int32_t GetCellFormat(int32_t aRow, int32_t aCol) const = 0;
  // Colour 0x00BBGGRR of palette position `Index` (1..56).
  virtual uint32_t GetColorPalette(TColorPaletteRange Index) const = 0;
  // A font by the file's font index (which skips 4); out of range gives font 0.
  virtual TZylFont GetFontList(int32_t index) const = 0;
  // The format of an XF index; out of range gives XF 0.
  virtual TZylFormat GetFormatList(int32_t index) const = 0;

  // --- Page and view settings ----------------------------------------------------
  // The sheet's zoom in percent; 100 without a zoom record.
  virtual int32_t SheetZoom() const = 0;
  // The page setup's option flags (low byte); 0 without a page setup.
  virtual uint8_t PrintOptions() const = 0;

  // --- Merged cells and workbook options -------------------------------------
  // The first merged range holding the cell, or the cell itself.
  virtual TXlsCellRange GetCellMergedBounds(int32_t aRow, int32_t aCol) const = 0;
  // The index-th merged range (from 0); all zero beyond the list.
  virtual TXlsCellRange GetCellMergedList(int32_t index) const = 0;
  virtual bool Options1904Dates() const = 0;

  // --- File and sheet handling ---------------------------------------------------
  // Makes an empty workbook / drops it.
  virtual void Connect() = 0;
  virtual void Disconnect() = 0;
  // Loads the file, read-only with sharing allowed. The active sheet
  // becomes the workbook's active tab.
  virtual void OpenFile(const std::string& FileName) = 0;
  // The same, after finding a relative name in the adapter's folder.
  virtual void OpenFileAndSearch(const std::string& FileName) = 0;
  // Loads the compound document that the stream holds.
  virtual void LoadFromStream(TByteSource& Stream) = 0;
  virtual void CloseFile() = 0;
  // The number of sheets of every kind.
  virtual int32_t SheetCount() const = 0;
  // Makes `SheetNo` the sheet the user has selected.
  virtual void SelectSheet(int32_t SheetNo) = 0;
  // Starts the reading of the active sheet: indexes its pictures by the
  // row each starts in, for the row-addressed picture reads.
  virtual void BeginSheet() = 0;
  // Ends the reading of a sheet.
  virtual void EndSheet() = 0;
  // Whether cells may be read in any order (they may).
  virtual bool CanOptimizeRead() const = 0;

  // --- Pictures and bulk data ---------------------------------------------
  // A picture of the active worksheet: for Row below 1, aPos is its number
  // among all of the sheet's pictures (from 0), else its position among
  // the pictures BeginSheet indexed for that row. Appends its bytes to
  // `stream` when one is given, with their kind in PicType (xli_Unknown
  // when no stream is given), and gives its anchor, 1-based. A number out
  // of range fails with "Index out of range", unreadable bytes with the
  // drawing's message. Other sheets: an all-zero anchor, xli_Unknown.
  virtual void GetPicture(int32_t Row, int32_t aPos, std::vector<uint8_t>* stream,
                          TXlsImgTypes& PicType, TPictureAnchor& Anchor) const = 0;
  // Cells of the column window SetBounds chose: CellCount is its width
  // for a row of the sheet (else 0); GetCellData* read column aColOffset
  // of it (0-based) as the GetCellValue* family reads columns.
  virtual int32_t CellCount(int32_t aRow) const = 0;
  virtual TCellVariant GetCellData(int32_t aRow, int32_t aColOffset) const = 0;
  virtual TXlsCellValue GetCellDataX(int32_t aRow, int32_t aColOffset) const = 0;
  virtual void GetCellDataX2(int32_t aRow, int32_t aColOffset, TXlsCellValue& v,
                             TRTFRunList& RTFRuns) const = 0;
  // As GetCellValueX, plus a rich text's runs with their first characters
  // counted from 1.
  virtual void GetCellValueX2(int32_t aRow, int32_t aCol, TXlsCellValue& v,
                              TRTFRunList& RTFRuns) const = 0;
  // The last row (the row list's length) and the largest column of any
  // cell, 1-based; 0 on other sheets.
  virtual int32_t MaxRow() const = 0;
  virtual int32_t MaxCol() const = 0;
  // False only for a row of the sheet's cell rows that has a row record.
  virtual bool IsEmptyRow(int32_t aRow) const = 0;
  // The column window becomes the columns of defined name `aRangePos`.
  virtual void SetBounds(int32_t aRangePos) = 0;
  // The window's first column, 1-based.
  virtual int32_t GetFirstColumn() const = 0;
  // Whether sheet `index` (1-based) is a worksheet.
  virtual bool IsWorksheet(int32_t index) const = 0;
  virtual int32_t FontListCount() const = 0;
  virtual int32_t FormatListCount() const = 0;
  virtual int32_t CellMergedListCount() const = 0;
  // Prepares the comments for reading.
  virtual void ParseComments() = 0;

  // --- Outline and formatting ---------------------------------------------
  // The row's outline level, 0 when none.
  virtual int32_t GetRowOutlineLevel(int32_t aRow) const = 0;
  // The XF of a cell nothing formats: 15.
  virtual int32_t DefaultFormatId() const = 0;
  // `value` rendered with `Format` and the workbook's date system; `Color`
  // changes only when the format names a colour.
  virtual std::u16string FormatValue1904(const TCellVariant& value, std::u16string_view Format,
                                         int32_t& Color) const = 0;
};

}  // namespace tabulon
