// A problem an export finds in a row before an address book does: what
// `convert --report` writes and the window lists before writing.
#pragma once

#include <cstdint>
#include <string>

namespace tabulon {

struct TRowProblem {
  int32_t Row = 0;     // as the grid numbers it (from 1)
  int32_t Column = 0;  // as the grid numbers it (from 1); 0: the row as a whole
  std::u16string Field;    // the field's label; empty: the row as a whole
  std::u16string Text;     // the cell's text, as the sheet shows it
  std::u16string Problem;  // what is wrong, for the user
};

}  // namespace tabulon
