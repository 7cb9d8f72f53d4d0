// A sheet's cells read on a thread of their own, rows ahead of the import
// that writes them into the grid: the source renders a row's texts while
// the grid stores the rows before it, so a long sheet's import takes two
// processors where it would take one.
//
// While it runs, the source is read by that thread alone; the caller
// touches the source again only once it is destroyed. At most a few
// batches of rows (each of at most kBatchRows rows or, past its first row,
// kBatchCells cells) are read and not yet taken, whatever the sheet's size.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "SheetSource/SheetSource.h"

namespace tabulon {

// One row's cells as the source gives them, from the first column read on.
struct TRowCells {
  int32_t Row = 0;
  // The row's last column read, as min(lastColumn, RowLastColumn(Row)).
  int32_t Last = 0;
  // The columns read: FirstColumn to FirstColumn + Count - 1.
  int32_t Count = 0;
  TSheetCell* Cells = nullptr;
};

class TRowsAhead {
 public:
  static constexpr int32_t kBatchRows = 256;
  static constexpr size_t kBatchCells = 16384;
  static constexpr size_t kBatches = 4;

  // Reads rows `first` to `last`, each from `firstColumn` to its last cell
  // (RowLastColumn) or `lastColumn`, whichever comes first, asking the
  // source for a cell's value only (no formula). A column whose index in
  // `wanted` is false, or past its end, is read as an empty cell without
  // asking the source, unless `wanted` is empty: then every column is read.
  TRowsAhead(TSheetSource& source, int32_t first, int32_t last, int32_t firstColumn, int32_t lastColumn,
             std::vector<bool> wanted);
  // Stops the reading after the cell it is at, and waits for it.
  ~TRowsAhead();
  TRowsAhead(const TRowsAhead&) = delete;
  TRowsAhead& operator=(const TRowsAhead&) = delete;

  // The next row, in order from `first`; its cells stay the caller's to
  // change or move from until the next call. An exception the source
  // raised reading a row is raised here when that row is asked for. Never
  // called past `last`.
  TRowCells Next();

 private:
  struct TBatch {
    std::vector<TSheetCell> Cells;
    std::vector<TRowCells> Rows;
    std::vector<size_t> Starts;   // where each row's cells begin in Cells
    std::exception_ptr Error;     // raised after the rows read before it
  };

  void Run();
  void Read(TBatch& batch, int32_t& row);
  bool Wanted(int32_t column) const;

  TSheetSource& FSource;
  const int32_t FLast;
  const int32_t FFirstColumn;
  const int32_t FLastColumn;
  const std::vector<bool> FWanted;
  std::array<TBatch, kBatches> FBatches;

  // The caller's place in the batch it takes rows from.
  size_t FTakenRows = 0;

  // Guarded by FMutex.
  std::mutex FMutex;
  std::condition_variable FChanged;
  size_t FRead = 0;      // batches read
  size_t FTaken = 0;     // batches the caller is done with
  bool FHolding = false;  // the caller holds batch FTaken
  // Also read without the lock, between cells, by the reading thread.
  std::atomic<bool> FStopped = false;

  int32_t FNextRow;     // the reading thread's
  std::thread FThread;  // last: started once the rest is made
};

}  // namespace tabulon
