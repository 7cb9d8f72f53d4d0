// The values behind a table's cell texts, as the sheet source gave them
// (a number, a date, a boolean, an error), kept compactly: a cell whose
// value is a text costs nothing here (its kind follows from its text), and
// each other cell one 8-byte slot (its column, its kind and its number).
// A whole number of 32 bits (most numbers of a contact list: phones, zip
// codes, dates) lies in its slot; any other number lies in a table of
// numbers, the slot holding its position. The slots of a row lie together
// in one growing block, sorted by column; a row is a run of that block (8
// bytes), none after the last row with a slot.
//
// Values written row by row, each row from left to right, as the grid
// import writes them, are appended at the end of the block. A row that
// gains a slot while other rows follow it moves to the end, leaving its
// old place unused; the block is compacted when its unused part outgrows
// its live part; so is the table of numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "SheetSource/SheetCell.h"
#include "platform/PagedArray.h"

namespace tabulon {

class TCellValueStore {
 public:
  // Columns lie in 0..kColumnLimit - 1 and rows from 0; callers check.
  static constexpr int32_t kColumnLimit = 65536;

  struct TValue {
    TSheetValueKind Kind = TSheetValueKind::Empty;
    double Number = 0;

    bool operator==(const TValue&) const = default;
  };

  // Keeps the cell's value; Empty and Text drop its slot.
  void Set(int32_t aCol, int32_t aRow, TSheetValueKind kind, double number);
  void Erase(int32_t aCol, int32_t aRow) { Set(aCol, aRow, TSheetValueKind::Empty, 0); }
  // Drops the values of row `aRow` from column `first` to `last`.
  void Erase(int32_t first, int32_t last, int32_t aRow);
  // The cell's value; none when it has no slot.
  std::optional<TValue> Get(int32_t aCol, int32_t aRow) const;
  bool Empty() const { return FSlots.size() == FUnused; }
  void Clear();
  // Drops the values of columns from `cols` and rows from `rows` on.
  void Truncate(int32_t cols, int32_t rows);

  // Bytes the store holds, unused slots included.
  size_t ByteSize() const {
    return FRuns.capacity() * sizeof(TRun) + FSlots.size() * sizeof(TSlot) + FNumbers.size() * sizeof(double);
  }
  // Slots in use.
  size_t SlotCount() const { return FSlots.size() - FUnused; }

 private:
  struct TSlot {
    uint16_t Col;
    TSheetValueKind Kind;
    bool Listed;  // Number is a position in FNumbers, not the number
    uint32_t Number;  // Listed: the position; else the number's 32 bits
  };
  // A row's slots: FSlots[Start] to FSlots[Start + Count - 1].
  struct TRun {
    uint32_t Start = 0;
    uint32_t Count = 0;
  };

  // The position in FSlots of the row's first slot at or after `aCol`.
  uint32_t FindSlot(const TRun& run, int32_t aCol) const;
  // Makes `run` the last run of the block, so that it can grow.
  void MoveToEnd(TRun& run);
  void CompactWhenWasteful();
  double NumberOf(const TSlot& slot) const;
  // Writes `number` into the slot, in it or in the table.
  void SetNumber(TSlot& slot, double number);
  // The slot no longer holds its number.
  void DropNumber(const TSlot& slot) {
    if (slot.Listed) ++FUnusedNumbers;
  }

  std::vector<TRun> FRuns;  // by row
  TPagedArray<TSlot> FSlots;
  size_t FUnused = 0;  // slots no run refers to
  TPagedArray<double> FNumbers;
  size_t FUnusedNumbers = 0;  // numbers no slot refers to
};

}  // namespace tabulon
