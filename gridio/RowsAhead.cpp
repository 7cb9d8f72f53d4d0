/*
 * Reads a sheet's rows on a worker thread into a ring of kBatches batches, which Next hands to the
 * caller one row at a time. Run fills batch FRead % kBatches while fewer than kBatches batches are
 * read and not yet taken. Next holds batch FTaken, returns its rows, then moves FTaken on and
 * wakes the reader. FRead and FTaken only grow, under FMutex. A source error ends the reading
 * after its batch and is rethrown once that batch's earlier rows are taken.
 */
#include "gridio/RowsAhead.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace tabulon {

TRowsAhead::TRowsAhead(TSheetSource& source, int32_t first, int32_t last, int32_t firstColumn,
                       int32_t lastColumn, std::vector<bool> wanted)
    : FSource(source),
      FLast(last),
      FFirstColumn(firstColumn),
      FLastColumn(lastColumn),
      FWanted(std::move(wanted)),
      FNextRow(first) {
  FThread = std::thread([this] { Run(); });
}

TRowsAhead::~TRowsAhead() {
  {
    std::lock_guard lock(FMutex);
    // Set under the lock, so a Run about to sleep in FChanged.wait cannot miss it.
    FStopped = true;
  }
  FChanged.notify_all();
  FThread.join();
}

bool TRowsAhead::Wanted(int32_t column) const {
  if (FWanted.empty()) return true;
  return column >= 0 && static_cast<size_t>(column) < FWanted.size() && FWanted[static_cast<size_t>(column)];
}

// Without the lock: the batch is the reading thread's until it is counted
// as read.
void TRowsAhead::Read(TBatch& batch, int32_t& row) {
  batch.Cells.clear();
  batch.Rows.clear();
  batch.Starts.clear();
  batch.Error = nullptr;
  try {
    // A batch's first row is taken whatever its width, so a row wider than kBatchCells still fills
    // a batch alone.
    while (row <= FLast && static_cast<int32_t>(batch.Rows.size()) < kBatchRows &&
           (batch.Rows.empty() || batch.Cells.size() < kBatchCells)) {
      const int32_t rowLast = std::min(FLastColumn, FSource.RowLastColumn(row));
      const size_t start = batch.Cells.size();
      for (int32_t col = FFirstColumn; col <= rowLast; ++col) {
        batch.Cells.push_back(Wanted(col) ? FSource.Cell(row, col, false) : TSheetCell());
        if (FStopped) return;
      }
      batch.Rows.push_back({row, rowLast, static_cast<int32_t>(batch.Cells.size() - start), nullptr});
      batch.Starts.push_back(start);
      ++row;
    }
  } catch (...) {
    batch.Error = std::current_exception();
  }
  // Once the cells no longer move.
  for (size_t i = 0; i < batch.Rows.size(); ++i) batch.Rows[i].Cells = batch.Cells.data() + batch.Starts[i];
}

void TRowsAhead::Run() {
  std::unique_lock lock(FMutex);
  while (FNextRow <= FLast) {
    // With FRead 7 and FTaken 3, four batches are unread by the caller, so this waits.
    FChanged.wait(lock, [this] { return FStopped || FRead - FTaken < kBatches; });
    if (FStopped) return;
    TBatch& batch = FBatches[FRead % kBatches];
    lock.unlock();
    Read(batch, FNextRow);
    lock.lock();
    ++FRead;
    FChanged.notify_all();
    // No batch follows one that failed.
    if (batch.Error) return;
  }
}

TRowCells TRowsAhead::Next() {
  std::unique_lock lock(FMutex);
  if (FHolding) {
    const TBatch& held = FBatches[FTaken % kBatches];
    if (FTakenRows < held.Rows.size()) {
      lock.unlock();
      return held.Rows[FTakenRows++];
    }
    if (held.Error) std::rethrow_exception(held.Error);
    FHolding = false;
    ++FTaken;
    FChanged.notify_all();
  }
  FChanged.wait(lock, [this] { return FRead > FTaken; });
  FHolding = true;
  const TBatch& batch = FBatches[FTaken % kBatches];
  lock.unlock();
  FTakenRows = 0;
  // An empty batch means its first row failed.
  if (batch.Rows.empty()) {
    if (batch.Error) std::rethrow_exception(batch.Error);
    throw std::logic_error("No row is left to read");
  }
  return batch.Rows[FTakenRows++];
}

}  // namespace tabulon
