// The grid import's own message texts, printf-style placeholders filled
// with tabulon::Printf. The sheet-number range failure uses the reader's
// "The index "%d" of the property "%s" is not in the range %d-%d".
#pragma once

namespace tabulon::GridIOMessages {

inline constexpr char NoCellGrid[] = "There is no CellGrid assigned to this component";
inline constexpr char InvalidSheetName[] = "Invalid sheet name: \"%s\"";
// Misuse: no opener, or one that opens no sheet source, and a grid that is
// gone when a sheet is to be written into it.
inline constexpr char NoSpreadsheet[] = "CellGridWorkbook can't be nil";
inline constexpr char NoGrid[] = "CellGrid can't be nil";

}  // namespace tabulon::GridIOMessages
