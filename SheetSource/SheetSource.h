// TSheetSource: what the grid import reads a spreadsheet through, whatever
// its file format. A source holds one open file; it offers its sheets by
// number and name, and reads one sheet at a time, the one SelectSheet
// chose: its used area, each cell's display text and value, its style,
// merged ranges, sizes, notes, outline levels and pictures.
//
// Index bases. Sheets, rows and columns count from 1: row 1, column 1 is
// cell A1. Comment and picture numbers count from 0.
//
// Units. Row heights in twips (1/20 of a point; 15 twips make a pixel at
// 100%). Column widths in 1/256 of a character 7 pixels wide (so 7/256 of
// a pixel at 100%). Font sizes in twentieths of a point. Colours as RGB.
//
// Failures (a damaged file, a cell or a picture that cannot be read) raise
// an exception with a message for the user: the reader's own (EExcelException
// for a workbook, ETextSheetError for delimited text), a std::exception.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "SheetSource/SheetCell.h"
#include "SheetSource/SheetPicture.h"

namespace tabulon {

enum class TSheetOrientation : uint8_t { Portrait, Landscape };

// The most rows and columns a sheet of any source holds (those of the
// largest spreadsheet files): a source's RowLimit and ColumnLimit, and so
// what the grid takes, lie within them.
inline constexpr int32_t kMaxSheetRows = 1048576;
inline constexpr int32_t kMaxSheetColumns = 16384;

// A note anchored in a cell of a row.
struct TSheetComment {
  int32_t Column = 1;
  std::u16string Text;
};

class TSheetSource {
 public:
  virtual ~TSheetSource();

  // --- Sheets -------------------------------------------------------------
  virtual int32_t SheetCount() const = 0;
  // The name of sheet `sheet` (1..SheetCount()).
  virtual std::u16string SheetName(int32_t sheet) const = 0;
  // The sheet the file marks as the one shown, from 1; 0 when the file
  // has no sheet.
  virtual int32_t ActiveSheet() const = 0;
  // The sheet every read below addresses from now on (1..SheetCount()).
  virtual void SelectSheet(int32_t sheet) = 0;
  // The most rows and columns a sheet of this source can hold (up to
  // kMaxSheetRows and kMaxSheetColumns; the import holds a source that
  // claims more to those).
  virtual int32_t RowLimit() const = 0;
  virtual int32_t ColumnLimit() const = 0;

  // --- The sheet's used area and cells ------------------------------------
  // The last row and the last column that hold anything; 0 for an empty
  // sheet (or one that is not a worksheet).
  virtual int32_t LastRow() const = 0;
  virtual int32_t LastColumn() const = 0;
  // The last column of `row` that holds anything, 0 for an empty row; at
  // most LastColumn(). The import writes the columns past it as empty
  // cells without reading them, so that a sheet with one long row and a
  // million short ones is not read as a million long rows. A source that
  // cannot tell cheaply keeps this default: every column is read.
  virtual int32_t RowLastColumn(int32_t row) const {
    (void)row;
    return LastColumn();
  }
  // Reading cells, styles and pictures is not const: a source keeps what
  // it has worked out (formats, a row's chain of styles) and counts what
  // its pictures take, so one reader at a time uses a source.
  //
  // The cell's text as the spreadsheet shows it and its value. With
  // `formulaAsText`, a formula cell shows its formula (beginning with "=")
  // in place of its result; its value stays the result.
  virtual TSheetCell Cell(int32_t row, int32_t col, bool formulaAsText) = 0;
  // The style the cell is shown in (its own, else its row's or column's,
  // else the sheet's default).
  virtual TSheetCellStyle CellStyle(int32_t row, int32_t col) = 0;
  // The style of a formatted row, none for a row without one.
  virtual std::optional<TSheetCellStyle> RowStyle(int32_t row) = 0;

  // --- Merged ranges ----------------------------------------------------------
  virtual int32_t MergedRangeCount() const = 0;
  // The first merged range holding the cell, else the cell itself.
  virtual TSheetCellRange MergedRangeAt(int32_t row, int32_t col) const = 0;

  // --- Sizes and view ---------------------------------------------------------
  virtual int32_t DefaultRowHeight() const = 0;
  virtual int32_t DefaultColumnWidth() const = 0;
  // A row's height, the default for a row without one of its own.
  virtual int32_t RowHeight(int32_t row) const = 0;
  // A column's width, the default for a column without one of its own.
  virtual int32_t ColumnWidth(int32_t col) const = 0;
  virtual bool ColumnHidden(int32_t col) const = 0;
  // The height of a row under the sheet's pictures: its height, unless
  // the source lays pictures over some rows at another height.
  virtual int32_t PictureRowHeight(int32_t row) const { return RowHeight(row); }
  // The sheet's zoom in percent.
  virtual int32_t Zoom() const = 0;
  // How the sheet prints; none when the file says nothing of it.
  virtual std::optional<TSheetOrientation> PrintOrientation() const = 0;

  // --- Notes and outline ------------------------------------------------------
  virtual int32_t CommentCount(int32_t row) const = 0;
  // Note `index` (from 0) of the row.
  virtual TSheetComment Comment(int32_t row, int32_t index) const = 0;
  // The row's outline level, 0 when none.
  virtual int32_t RowOutlineLevel(int32_t row) const = 0;

  // --- Pictures ---------------------------------------------------------------
  virtual int32_t PictureCount() const = 0;
  // Picture `index` (from 0), in the sheet's order. Fails with the reason
  // when this one cannot be read (the import drops it and goes on); none
  // when the sheet's pictures have taken all the memory the source allows
  // them (the import reads no more of them).
  virtual std::optional<TSheetPicture> Picture(int32_t index) = 0;
};

// Opens the file at `path` as a sheet source; fails with the reason.
using TSheetOpener = std::function<std::unique_ptr<TSheetSource>(const std::string& path)>;

}  // namespace tabulon
