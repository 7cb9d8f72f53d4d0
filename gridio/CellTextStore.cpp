/*
 * Keeps every cell text of a table in one UTF-16 block, with one slot block that points into it,
 * where each row's slots lie together sorted by column and FRuns gives each row's range. Get and
 * Set find a cell through FindSlot, a binary search within the row's run. Writes append to the
 * ends of both blocks. Rewrites, erasures and moved runs add to FUnusedUnits and FUnusedSlots.
 * CompactWhenWasteful rebuilds a block once its unused part outgrows its live part.
 */
#include "gridio/CellTextStore.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>

namespace tabulon {
namespace {

// Below these amounts of unused space a block is never compacted, so that
// a small table is not copied over and over.
constexpr size_t kMinUnusedSlots = 4096;
constexpr size_t kMinUnusedUnits = size_t{1} << 16;

// Offsets into the text block are 32-bit.
constexpr size_t kMaxBlockLength = std::numeric_limits<uint32_t>::max();

// True when `text` starts inside the block's used units. std::less gives pointers from unrelated
// arrays a total order, which the plain < operator does not promise. An empty view never counts.
bool Views(const TPagedArray<char16_t>& block, std::u16string_view text) {
  const std::less<const char16_t*> before;
  return !text.empty() && !before(text.data(), block.data()) &&
         before(text.data(), block.data() + block.size());
}

}  // namespace

TCellTextStore::TSlot TCellTextStore::MakeSlot(int32_t aCol, uint32_t offset, size_t length) {
  // Lengths from kLongText up are stored as kLongText, which Long() reads as "length held before
  // the text". Example: column 5, length 10 gives ColAndLength (10 << 15) | 5 = 327685.
  const auto shortLength = static_cast<uint32_t>(std::min<size_t>(length, kLongText));
  return TSlot{offset, (shortLength << kColumnBits) | static_cast<uint32_t>(aCol)};
}

uint32_t TCellTextStore::AppendTo(TPagedArray<char16_t>& block, std::u16string_view text) {
  // A long text gets its length first, low half then high half, and the returned offset points
  // past those two units. Example: length 200000 is stored as 3392 and then 3.
  if (IsLong(text.size())) {
    const auto length = static_cast<uint32_t>(text.size());
    const char16_t units[kLengthUnits] = {static_cast<char16_t>(length & 0xFFFF), static_cast<char16_t>(length >> 16)};
    block.append(units, kLengthUnits);
  }
  const auto offset = static_cast<uint32_t>(block.size());
  block.append(text.data(), text.size());
  return offset;
}

uint32_t TCellTextStore::LengthOf(const TSlot& slot) const {
  if (!slot.Long()) return slot.ColAndLength >> kColumnBits;
  // Rebuilds the 32-bit length from the two units AppendTo wrote just before the text.
  return uint32_t{FBlock[slot.Offset - 2]} | (uint32_t{FBlock[slot.Offset - 1]} << 16);
}

std::u16string_view TCellTextStore::TextOf(const TSlot& slot) const {
  return std::u16string_view(FBlock.data(), FBlock.size()).substr(slot.Offset, LengthOf(slot));
}

uint32_t TCellTextStore::FindSlot(const TRun& run, int32_t aCol) const {
  // A row written from left to right asks past its last slot each time.
  const uint32_t end = run.Start + run.Count;
  // Fast path: with slots at columns 1, 4 and 7 from Start 10, aCol 9 returns 13 without a search,
  // and aCol 4 searches and returns 11.
  if (run.Count == 0 || FSlots[end - 1].Col() < aCol) return end;
  const auto first = FSlots.begin() + run.Start;
  const auto it = std::lower_bound(first, first + run.Count, aCol,
                                   [](const TSlot& slot, int32_t col) { return slot.Col() < col; });
  return static_cast<uint32_t>(it - FSlots.begin());
}

std::u16string_view TCellTextStore::Get(int32_t aCol, int32_t aRow) const {
  const auto row = static_cast<size_t>(aRow);
  // A missing row, or a row whose slots were all erased, reads as an empty text.
  if (row >= FRuns.size() || FRuns[row].Count == 0) return {};
  const TRun& run = FRuns[row];
  const uint32_t position = FindSlot(run, aCol);
  if (position == run.Start + run.Count || FSlots[position].Col() != aCol) return {};
  return TextOf(FSlots[position]);
}

bool TCellTextStore::Set(int32_t aCol, int32_t aRow, std::u16string_view text) {
  // This check comes before anything changes, so a text that is too long leaves the store
  // untouched.
  if (text.size() > kMaxTextLength) {
    throw std::length_error("A cell holds at most 8,388,607 UTF-16 code units");
  }
  const auto row = static_cast<size_t>(aRow);
  // Emptying a cell in a row that has no slots does not grow FRuns.
  if (text.empty() && (row >= FRuns.size() || FRuns[row].Count == 0)) return false;
  if (Views(FBlock, text)) {
    // Appending may move the block under `text`.
    const std::u16string copy(text);
    // The copy lies outside the block, so this recursion goes only one level deep.
    return Set(aCol, aRow, copy);
  }
  if (row >= FRuns.size()) FRuns.resize(row + 1);
  TRun& run = FRuns[row];
  const uint32_t position = FindSlot(run, aCol);
  const bool held = position < run.Start + run.Count && FSlots[position].Col() == aCol;
  if (!held) {
    if (text.empty()) return false;
    InsertSlot(run, position, MakeSlot(aCol, AppendText(text), text.size()));
  } else {
    const TSlot old = FSlots[position];
    // Writing back the same text changes nothing and returns false before any compaction.
    if (TextOf(old) == text) return false;
    // The old units count as unused on every path. The in-place path below subtracts the new
    // text's units again, so 10 old units rewritten as 6 leave 4 unused.
    FUnusedUnits += UnitsOf(old);
    if (text.empty()) {
      EraseSlot(run, position);
    } else if (text.size() <= LengthOf(old) && IsLong(text.size()) == old.Long()) {
      // No longer than before: written over the old text in place.
      std::ranges::copy(text, FBlock.begin() + old.Offset);
      // A long text overwritten in place keeps its two length units ahead of it, so they are
      // rewritten to the new length. The IsLong test above ensures a short text never sits where a
      // long text's layout is expected.
      if (old.Long()) {
        FBlock[old.Offset - 2] = static_cast<char16_t>(text.size() & 0xFFFF);
        FBlock[old.Offset - 1] = static_cast<char16_t>(text.size() >> 16);
      }
      FSlots[position] = MakeSlot(aCol, old.Offset, text.size());
      FUnusedUnits -= UnitsOf(FSlots[position]);
    } else {
      // Emptied first, so that a compaction while appending skips it.
      FSlots[position] = MakeSlot(aCol, 0, 0);
      FSlots[position] = MakeSlot(aCol, AppendText(text), text.size());
    }
  }
  CompactWhenWasteful();
  return true;
}

void TCellTextStore::InsertSlot(TRun& run, uint32_t position, TSlot slot) {
  const uint32_t end = run.Start + run.Count;
  if (run.Count == 0) {
    // An empty run takes a fresh start at the end of the slot block, so no old place becomes
    // unused.
    run.Start = static_cast<uint32_t>(FSlots.size());
    FSlots.push_back(slot);
  } else if (end == FSlots.size()) {
    // The run is the last one in the block, so it can grow where it lies.
    FSlots.insert(position, slot);
  } else {
    // Other rows follow this one: it moves to the end of the block.
    const auto start = static_cast<uint32_t>(FSlots.size());
    // Example: a run at Start 0 with columns 1 and 7, with other rows after it and 5 slots in all.
    // Inserting column 4 at position 1 writes 1, 4, 7 at positions 5 to 7, adds 2 unused slots and
    // sets Start to 5.
    FSlots.reserve(FSlots.size() + run.Count + 1);
    for (uint32_t i = run.Start; i < end; ++i) {
      if (i == position) FSlots.push_back(slot);
      // Taken by value, so push_back is not handed a reference into the block it appends to.
      const TSlot moved = FSlots[i];
      FSlots.push_back(moved);
    }
    // A slot that goes after every existing column is never matched inside the loop.
    if (position == end) FSlots.push_back(slot);
    FUnusedSlots += run.Count;
    run.Start = start;
  }
  ++run.Count;
}

void TCellTextStore::EraseSlot(TRun& run, uint32_t position) {
  const uint32_t end = run.Start + run.Count;
  std::copy(FSlots.begin() + position + 1, FSlots.begin() + end, FSlots.begin() + position);
  // Only the last run of the block can give its tail back. For any other run the freed slot stays
  // in place, counted as unused.
  if (end == FSlots.size()) {
    FSlots.pop_back();
  } else {
    ++FUnusedSlots;
  }
  --run.Count;
}

bool TCellTextStore::Erase(int32_t first, int32_t last, int32_t aRow) {
  const auto row = static_cast<size_t>(aRow);
  if (row >= FRuns.size() || FRuns[row].Count == 0 || first > last) return false;
  TRun& run = FRuns[row];
  const uint32_t from = FindSlot(run, first);
  // Example: with columns 2, 5 and 9, first 3 and last 9 give from at column 5 and to at the run's
  // end, so 5 and 9 are erased.
  const uint32_t to = FindSlot(run, last + 1);
  if (from == to) return false;
  const uint32_t end = run.Start + run.Count;
  // The texts' units are counted before the slots that refer to them are overwritten.
  for (uint32_t i = from; i < to; ++i) FUnusedUnits += UnitsOf(FSlots[i]);
  std::copy(FSlots.begin() + to, FSlots.begin() + end, FSlots.begin() + from);
  const uint32_t erased = to - from;
  if (end == FSlots.size()) {
    FSlots.resize(end - erased);
  } else {
    FUnusedSlots += erased;
  }
  run.Count -= erased;
  CompactWhenWasteful();
  return true;
}

void TCellTextStore::CutRun(TRun& run, uint32_t position) {
  const uint32_t end = run.Start + run.Count;
  // The same tail handling as EraseSlot, applied to every slot from `position` to the run's end.
  for (uint32_t i = position; i < end; ++i) FUnusedUnits += UnitsOf(FSlots[i]);
  if (end == FSlots.size()) {
    FSlots.resize(position);
  } else {
    FUnusedSlots += end - position;
  }
  run.Count -= end - position;
}

uint32_t TCellTextStore::AppendText(std::u16string_view text) {
  const size_t units = text.size() + (IsLong(text.size()) ? kLengthUnits : 0);
  // Written as a subtraction, so size plus units cannot overflow. A compaction may free enough
  // room before the store gives up.
  if (units > kMaxBlockLength - FBlock.size()) {
    CompactTexts();
    if (units > kMaxBlockLength - FBlock.size()) {
      throw std::length_error("The table's texts exceed 4 Gi UTF-16 code units");
    }
  }
  return AppendTo(FBlock, text);
}

void TCellTextStore::CompactWhenWasteful() {
  // Example: 5000 unused slots out of 9000 compact, because 5000 ≥ 4096 and 5000 exceeds the 4000
  // live slots. A small table never reaches the minimum.
  if (FUnusedSlots >= kMinUnusedSlots && FUnusedSlots > FSlots.size() - FUnusedSlots) CompactSlots();
  if (FUnusedUnits >= kMinUnusedUnits && FUnusedUnits > FBlock.size() - FUnusedUnits) CompactTexts();
}

void TCellTextStore::CompactSlots() {
  TPagedArray<TSlot> slots;
  slots.reserve(FSlots.size() - FUnusedSlots);
  // Copies the runs in row order, which leaves them contiguous and puts the last row at the
  // block's end.
  for (TRun& run : FRuns) {
    const auto start = static_cast<uint32_t>(slots.size());
    slots.append(FSlots.data() + run.Start, run.Count);
    run.Start = start;
  }
  FSlots = std::move(slots);
  FUnusedSlots = 0;
}

void TCellTextStore::CompactTexts() {
  TPagedArray<char16_t> block;
  block.reserve(FBlock.size() - FUnusedUnits);
  for (const TRun& run : FRuns) {
    for (uint32_t i = run.Start; i < run.Start + run.Count; ++i) {
      TSlot& slot = FSlots[i];
      // TextOf still reads from the old FBlock at this point. AppendTo writes each text's length
      // prefix afresh and gives it its new offset.
      slot.Offset = AppendTo(block, TextOf(slot));
    }
  }
  FBlock = std::move(block);
  FUnusedUnits = 0;
}

void TCellTextStore::Clear() {
  FRuns = {};
  FSlots.release();
  FUnusedSlots = 0;
  FBlock.release();
  FUnusedUnits = 0;
}

void TCellTextStore::Truncate(int32_t cols, int32_t rows) {
  const size_t keptRows = std::min(FRuns.size(), static_cast<size_t>(rows));
  // The dropped rows' slots are counted as unused before FRuns forgets them.
  for (size_t row = keptRows; row < FRuns.size(); ++row) CutRun(FRuns[row], FRuns[row].Start);
  FRuns.resize(keptRows);
  // Each kept row loses its slots from the first one at or after `cols`.
  for (TRun& run : FRuns) CutRun(run, FindSlot(run, cols));
  CompactWhenWasteful();
}

}  // namespace tabulon
