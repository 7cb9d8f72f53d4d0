/*
 * Keeps the non-text values of a table's cells, one slot per cell, with each row's slots lying
 * together sorted by column in FSlots and FRuns giving each row's range. A whole number of 32 bits
 * lies in its slot. Any other number lies in FNumbers, and the slot holds its position there.
 * SetNumber and DropNumber keep FUnusedNumbers in step with the slots. MoveToEnd makes a row the
 * last run before it gains a slot. CompactWhenWasteful rebuilds slots and numbers together,
 * because compaction renumbers the positions in FNumbers.
 */
#include "gridio/CellValueStore.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tabulon {
namespace {

// Compaction waits until this many slots are unused.
constexpr size_t kMinUnusedToCompact = 1024;

// Empty and Text cells have no slot: a text's kind follows from the text store.
bool KeepsSlot(TSheetValueKind kind) { return kind != TSheetValueKind::Empty && kind != TSheetValueKind::Text; }

// A number a slot holds itself: whole, of 32 bits, and not -0 (whose sign
// a whole number would lose).
bool FitsSlot(double number) {
  // Examples: 3.0 fits; 3.5, -0.0 and 2^31 do not.
  if (!(number >= INT32_MIN && number <= INT32_MAX)) return false;  // NaN too
  return number == static_cast<double>(static_cast<int32_t>(number)) && !(number == 0 && std::signbit(number));
}

}  // namespace

uint32_t TCellValueStore::FindSlot(const TRun& run, int32_t aCol) const {
  const TSlot* first = FSlots.data() + run.Start;
  // A plain binary search with no fast path. It returns the run's end when every column is
  // smaller.
  const TSlot* found = std::lower_bound(first, first + run.Count, aCol,
                                        [](const TSlot& slot, int32_t col) { return slot.Col < col; });
  return run.Start + static_cast<uint32_t>(found - first);
}

std::optional<TCellValueStore::TValue> TCellValueStore::Get(int32_t aCol, int32_t aRow) const {
  const auto row = static_cast<size_t>(aRow);
  if (row >= FRuns.size()) return std::nullopt;
  const TRun& run = FRuns[row];
  const uint32_t at = FindSlot(run, aCol);
  if (at == run.Start + run.Count || FSlots[at].Col != aCol) return std::nullopt;
  return TValue{FSlots[at].Kind, NumberOf(FSlots[at])};
}

double TCellValueStore::NumberOf(const TSlot& slot) const {
  // An inline number is read back as signed, so -5, kept as 4294967291, comes back as -5.
  return slot.Listed ? FNumbers[slot.Number] : static_cast<double>(static_cast<int32_t>(slot.Number));
}

void TCellValueStore::SetNumber(TSlot& slot, double number) {
  if (FitsSlot(number)) {
    // A number that moves back into the slot frees its entry in the table, if it had one.
    DropNumber(slot);
    slot.Listed = false;
    slot.Number = static_cast<uint32_t>(static_cast<int32_t>(number));
  } else if (slot.Listed) {
    // A slot that already has a table entry reuses it, so the table grows only for a slot's first
    // number that does not fit.
    FNumbers[slot.Number] = number;
  } else {
    slot.Listed = true;
    slot.Number = static_cast<uint32_t>(FNumbers.size());
    FNumbers.push_back(number);
  }
}

void TCellValueStore::MoveToEnd(TRun& run) {
  // A run that is empty or already last stays where it is. An empty run only takes its new start
  // at the block's end.
  if (run.Count == 0 || run.Start + run.Count == FSlots.size()) {
    if (run.Count == 0) run.Start = static_cast<uint32_t>(FSlots.size());
    return;
  }
  // The run is copied out first, because its slots lie in the block being appended to.
  const std::vector<TSlot> slots(FSlots.begin() + run.Start, FSlots.begin() + run.Start + run.Count);
  // The old copy of the run stays in place and counts as unused.
  FUnused += run.Count;
  run.Start = static_cast<uint32_t>(FSlots.size());
  FSlots.append(slots.data(), slots.size());
}

void TCellValueStore::Set(int32_t aCol, int32_t aRow, TSheetValueKind kind, double number) {
  const auto row = static_cast<size_t>(aRow);
  const bool keep = KeepsSlot(kind);
  if (row >= FRuns.size()) {
    if (!keep) return;
    FRuns.resize(row + 1);
  }
  TRun& run = FRuns[row];
  uint32_t at = FindSlot(run, aCol);
  const bool found = at < run.Start + run.Count && FSlots[at].Col == aCol;
  if (found) {
    if (keep) {
      FSlots[at].Kind = kind;
      SetNumber(FSlots[at], number);
      CompactWhenWasteful();
      return;
    }
    // The run closes up; its last slot falls out of use.
    DropNumber(FSlots[at]);
    // The slot is counted as unused even when the run is last in the block.
    std::copy(FSlots.begin() + at + 1, FSlots.begin() + run.Start + run.Count, FSlots.begin() + at);
    --run.Count;
    ++FUnused;
    CompactWhenWasteful();
    return;
  }
  if (!keep) return;
  // The position within the run is taken before MoveToEnd changes run.Start.
  const uint32_t offset = at - run.Start;
  MoveToEnd(run);
  TSlot slot{static_cast<uint16_t>(aCol), kind, false, 0};
  SetNumber(slot, number);
  // After MoveToEnd the run ends the block, so the insert only shifts this run's own slots.
  FSlots.insert(run.Start + offset, slot);
  ++run.Count;
  CompactWhenWasteful();
}

void TCellValueStore::Erase(int32_t first, int32_t last, int32_t aRow) {
  const auto row = static_cast<size_t>(aRow);
  if (row >= FRuns.size() || first > last) return;
  TRun& run = FRuns[row];
  const uint32_t from = FindSlot(run, first);
  // As in the text store: `from` is the first slot at or after `first`, and `to` is the first slot
  // past `last`.
  const uint32_t to = FindSlot(run, last + 1);
  if (from == to) return;
  std::copy(FSlots.begin() + to, FSlots.begin() + run.Start + run.Count, FSlots.begin() + from);
  run.Count -= to - from;
  FUnused += to - from;
  CompactWhenWasteful();
}

void TCellValueStore::Clear() {
  FRuns = {};
  FSlots.release();
  FUnused = 0;
  FNumbers.release();
  FUnusedNumbers = 0;
}

void TCellValueStore::Truncate(int32_t cols, int32_t rows) {
  // A negative row count keeps no rows.
  const auto keptRows = static_cast<size_t>(std::max(rows, 0));
  const auto drop = [&](const TRun& run, uint32_t from) {
    // Slots are not removed from the block here. They are counted as unused, and their listed
    // numbers are released, until a compaction.
    for (uint32_t i = run.Start + from; i < run.Start + run.Count; ++i) DropNumber(FSlots[i]);
    FUnused += run.Count - from;
  };
  for (size_t row = keptRows; row < FRuns.size(); ++row) drop(FRuns[row], 0);
  if (FRuns.size() > keptRows) FRuns.resize(keptRows);
  for (TRun& run : FRuns) {
    const uint32_t kept = FindSlot(run, cols) - run.Start;
    drop(run, kept);
    run.Count = kept;
  }
  CompactWhenWasteful();
}

void TCellValueStore::CompactWhenWasteful() {
  // A surplus of unused slots or a surplus of unused numbers, either one, rebuilds both blocks.
  const bool slots = FUnused >= kMinUnusedToCompact && FUnused > SlotCount();
  const bool numbers =
      FUnusedNumbers >= kMinUnusedToCompact && FUnusedNumbers > FNumbers.size() - FUnusedNumbers;
  if (!slots && !numbers) return;
  TPagedArray<TSlot> compact;
  compact.reserve(SlotCount());
  TPagedArray<double> compactNumbers;
  compactNumbers.reserve(FNumbers.size() - FUnusedNumbers);
  for (TRun& run : FRuns) {
    const uint32_t start = static_cast<uint32_t>(compact.size());
    for (uint32_t i = run.Start; i < run.Start + run.Count; ++i) {
      TSlot slot = FSlots[i];
      if (slot.Listed) {
        // Numbers are renumbered in slot order, which keeps only the ones a slot still refers to.
        compactNumbers.push_back(FNumbers[slot.Number]);
        slot.Number = static_cast<uint32_t>(compactNumbers.size() - 1);
      }
      compact.push_back(slot);
    }
    run.Start = start;
  }
  FSlots = std::move(compact);
  FUnused = 0;
  FNumbers = std::move(compactNumbers);
  FUnusedNumbers = 0;
  while (!FRuns.empty() && FRuns.back().Count == 0) FRuns.pop_back();
}

}  // namespace tabulon
