// What the reader keeps of one sheet of an OpenDocument spreadsheet: its
// non-empty cells, merges, sizes, notes and pictures, compactly enough
// that a sheet of a million rows costs about what its text does.
//
// Repeats cost nothing to store: a run of equal cells in a row is one
// TOdsCell covering several columns, and the copies of a repeated row
// share its cells (each copy is one TOdsRow pointing at them).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SheetSource/SheetCell.h"
#include "SheetSource/SheetPicture.h"
#include "platform/PagedArray.h"

namespace tabulon {

// A run of `Count` equal cells of a row, from column `Column`. The
// members go from the widest to the narrowest, so that no padding comes
// between them: a sheet keeps one of these for each cell it reads.
struct TOdsCell {
  double Number = 0;
  // The shown text (UTF-8) at Text[TextStart], and the formula, when
  // there is one, right after it.
  uint64_t TextStart = 0;
  int32_t Column = 1;
  int32_t Count = 1;
  uint32_t TextSize = 0;
  uint32_t FormulaSize = 0;
  // The look of its automatic style, an index into the document's looks;
  // 0 for none.
  uint16_t Look = 0;
  TSheetValueKind Kind = TSheetValueKind::Empty;
  TDateParts DateParts = TDateParts::None;
};

// What an automatic cell style changes of the default look.
struct TOdsCellLook {
  bool Bold = false;
  bool Italic = false;
  int32_t FontSize20 = 0;  // twentieths of a point; 0 for the default
  std::optional<TRgbColor> Fill;
};

// A row holding at least one non-empty cell: Cells[FirstCell] to
// Cells[FirstCell + CellCount - 1], in column order.
struct TOdsRow {
  int32_t Row = 1;
  int32_t LastColumn = 0;
  uint64_t FirstCell = 0;
  uint32_t CellCount = 0;
};

// A size shared by the rows (or columns) First to Last.
struct TOdsSizeRun {
  int32_t First = 1;
  int32_t Last = 1;
  int32_t Size = 0;  // twips for rows, 1/256 of a character for columns
  bool Hidden = false;
};

struct TOdsPicture {
  // The package part holding the image, resolved inside the package;
  // empty when the frame pointed elsewhere, with the reason in Fault.
  std::string Part;
  std::string Fault;
  TPictureAnchor Anchor;
};

struct TOdsComment {
  int32_t Row = 1;
  int32_t Column = 1;
  std::u16string Text;
};

struct TOdsSheet {
  std::u16string Name;
  TPagedArray<TOdsCell> Cells;
  TPagedArray<char> Text;
  std::vector<TOdsRow> Rows;  // in row order
  // Merged ranges in the order their first rows were read.
  std::vector<TSheetCellRange> Merges;
  int32_t TallestMerge = 1;
  std::vector<TOdsSizeRun> RowHeights;    // in row order, rows of their own height
  std::vector<TOdsSizeRun> ColumnWidths;  // in column order
  std::vector<TOdsComment> Comments;      // in row order
  // Rows inside table:table-row-group elements, Size their depth (1 to 7).
  std::vector<TOdsSizeRun> OutlineLevels;  // in row order
  std::vector<TOdsPicture> Pictures;
  int32_t LastRow = 0;
  int32_t LastColumn = 0;
};

}  // namespace tabulon
