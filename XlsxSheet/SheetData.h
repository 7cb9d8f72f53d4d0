// What the worksheet reader keeps of one sheet part: its cells with values
// (as the part stores them, rendered only when asked for), rows, columns,
// merged ranges, view and the id of its drawing.
//
// Cells live in one flat array in row order, 16 bytes each; texts of
// inline and formula-string cells and formulas in one block of UTF-8.
// Cells without a value (a style alone) are not kept: they show as empty.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SheetSource/SheetCell.h"
#include "SheetSource/SheetSource.h"
#include "platform/PagedArray.h"

namespace tabulon::xlsx {

enum class ECellType : uint8_t {
  Number,        // Value.Number
  SharedString,  // Value.Index into the shared strings
  Text,          // Value.Index: offset of the text in the block
  Boolean,       // Value.Number 1 or 0
  Error,         // Value.Index: the error's text ("#DIV/0!")
  Date,          // Value.Number: days from 30 December 1899 (an ISO "d" cell)
};

struct TStoredCell {
  uint16_t Column = 0;  // from 0
  ECellType Type = ECellType::Number;
  uint8_t HasFormula = 0;
  uint32_t Style = 0;  // index into cellXfs
  union {
    double Number;
    uint64_t Index;
  } Value{};
};
static_assert(sizeof(TStoredCell) == 16);

struct TStoredRow {
  uint64_t FirstCell = 0;
  uint32_t Row = 0;  // from 1
  uint32_t CellCount = 0;
  int32_t Height = -1;  // twips, -1 for the default
  int32_t Style = -1;   // its own cell format (customFormat), -1 for none
  uint8_t Hidden = 0;
  uint8_t OutlineLevel = 0;  // 0 to 7
};

struct TColumnRange {
  int32_t First = 0;  // from 1
  int32_t Last = 0;
  int32_t Width = -1;  // 1/256 of a character, -1 for the default
  bool Hidden = false;
};

struct TFormulaRef {
  uint64_t Cell = 0;    // index in Cells
  uint64_t Offset = 0;  // of the formula in Texts
};

struct TSheetData {
  TPagedArray<TStoredCell> Cells;
  TPagedArray<TStoredRow> Rows;  // ascending by Row once read
  // Texts as a 32-bit length and the UTF-8 bytes; formulas the same.
  TPagedArray<char> Texts;
  // The cells whose formula was kept, ascending by cell.
  TPagedArray<TFormulaRef> Formulas;
  std::vector<TColumnRange> Columns;  // ascending and apart once read
  // The range holding column `col` (from 1), null when none does.
  const TColumnRange* ColumnRangeOf(int32_t col) const;
  std::vector<TSheetCellRange> Merges;
  int32_t LastRow = 0;
  int32_t LastColumn = 0;
  int32_t DefaultRowHeight = 300;      // 15 points, the writers' default
  int32_t DefaultColumnWidth = 2340;   // 8.43 characters
  int32_t Zoom = 100;
  std::optional<TSheetOrientation> Orientation;
  std::string DrawingId;  // r:id of <drawing>, empty when none

  std::string_view TextAt(uint64_t offset) const;
  // The formula of cell `index`, empty when none was kept.
  std::string_view FormulaOf(uint64_t index) const;
};

}  // namespace tabulon::xlsx
