// Which columns an import writes below its first rows. A conversion reads
// a handful of a sheet's columns: rendering the others (the texts of their
// numbers and dates, their shared strings) would be most of its import's
// work for cells nobody reads. The rows up to the header row are imported
// whole, so that every column can still be named by its header; then the
// caller, who now sees the headers, says which columns the rows below need.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tabulon {

class TCellGrid;

struct TImportColumns {
  // Grid rows up to this one are imported whole, whatever Choose says.
  int32_t WholeRows = 0;
  // Asked once, when the rows up to WholeRows are in the grid and before
  // the first row below them: which grid columns those rows need (true at
  // a column's index; a column past the end is not needed). Nothing: every
  // column, as when Choose is not set. A cell of a column not needed is
  // written as an empty cell of the sheet is.
  std::function<std::optional<std::vector<bool>>(const TCellGrid& grid)> Choose;
};

}  // namespace tabulon
