// The texts of a table's cells, kept compactly in two growing blocks: one
// of UTF-16 that holds every text, and one of slots (a column, an offset
// into the text block and a length, 8 bytes) in which the slots of each row
// lie together, sorted by column. A row is a run of that block (8 bytes).
// An empty cell has no slot, a row without texts costs its 8 bytes (none
// after the last row with a text), and writing an empty text to an empty
// cell costs a lookup. A slot has room for a length below 131,071; a
// longer text (rare: a spreadsheet cell holds 32,767) carries its length
// in the two code units before it in the text block.
//
// Texts written row by row, each row from left to right, as the grid
// import writes them, are appended at the end of both blocks. A text
// rewritten longer than before, and a row that gains a slot while other
// rows follow it in the slot block, move to the end, leaving their old
// places unused; a block is compacted when its unused part outgrows its
// live part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PagedArray.h"

namespace tabulon {

class TCellTextStore {
 public:
  // Columns lie in 0..kColumnLimit - 1 and rows from 0; callers check.
  static constexpr int32_t kColumnLimit = 1 << 15;
  // The longest text a cell holds (a spreadsheet cell holds 32,767).
  static constexpr size_t kMaxTextLength = (size_t{1} << 23) - 1;

  // The text of the cell, empty when it has none. Valid until the next
  // call of a non-const member.
  std::u16string_view Get(int32_t aCol, int32_t aRow) const;
  // Calls visit(col, text) for every cell of row `aRow` that has a text,
  // from left to right: a row read whole without a search per cell.
  template <class TVisit>
  void VisitRow(int32_t aRow, TVisit&& visit) const {
    const auto row = static_cast<size_t>(aRow);
    if (row >= FRuns.size()) return;
    const TRun& run = FRuns[row];
    for (uint32_t i = run.Start; i < run.Start + run.Count; ++i) {
      visit(FSlots[i].Col(), TextOf(FSlots[i]));
    }
  }
  // Returns false when the cell already held `text`. `text` may view a
  // text of this store. Throws std::length_error for a text longer than
  // kMaxTextLength, leaving the cell as it was.
  bool Set(int32_t aCol, int32_t aRow, std::u16string_view text);
  // Empties the cells of row `aRow` from column `first` to `last`; false
  // when none of them held a text.
  bool Erase(int32_t first, int32_t last, int32_t aRow);
  void Clear();
  // Drops the texts of columns from `cols` and rows from `rows` on.
  void Truncate(int32_t cols, int32_t rows);

  // Code units in the text block, unused ones included.
  size_t BlockLength() const { return FBlock.size(); }

 private:
  static constexpr uint32_t kColumnBits = 15;
  // The length a slot gives for a text whose length is held before it.
  static constexpr uint32_t kLongText = (uint32_t{1} << (32 - kColumnBits)) - 1;
  // Code units of the length held before a long text.
  static constexpr uint32_t kLengthUnits = 2;

  struct TSlot {
    uint32_t Offset;
    uint32_t ColAndLength;  // the column in the low 15 bits, the length above

    int32_t Col() const { return static_cast<int32_t>(ColAndLength & ((uint32_t{1} << kColumnBits) - 1)); }
    bool Long() const { return (ColAndLength >> kColumnBits) == kLongText; }
  };
  // A row's slots: FSlots[Start] to FSlots[Start + Count - 1].
  struct TRun {
    uint32_t Start = 0;
    uint32_t Count = 0;
  };

  static bool IsLong(size_t length) { return length >= kLongText; }
  // The slot of a text of `length` at `offset`; a long one's length must
  // be in the block before it (AppendTo).
  static TSlot MakeSlot(int32_t aCol, uint32_t offset, size_t length);
  // Appends `text` to `block`, after its length when it is long; returns
  // the text's offset.
  static uint32_t AppendTo(TPagedArray<char16_t>& block, std::u16string_view text);
  uint32_t LengthOf(const TSlot& slot) const;
  // Code units of the block the slot's text takes, its length included.
  size_t UnitsOf(const TSlot& slot) const { return LengthOf(slot) + (slot.Long() ? kLengthUnits : 0); }
  std::u16string_view TextOf(const TSlot& slot) const;
  // The position in FSlots of the row's first slot at or after `aCol`.
  uint32_t FindSlot(const TRun& run, int32_t aCol) const;
  void InsertSlot(TRun& run, uint32_t position, TSlot slot);
  void EraseSlot(TRun& run, uint32_t position);
  // Drops the row's slots from `position` on.
  void CutRun(TRun& run, uint32_t position);
  // Appends `text` to the text block and returns its offset.
  uint32_t AppendText(std::u16string_view text);
  void CompactWhenWasteful();
  void CompactSlots();
  void CompactTexts();

  // The two blocks grow to tens of megabytes for a full sheet: they grow in
  // place rather than by copying (TPagedArray).
  std::vector<TRun> FRuns;  // by row
  TPagedArray<TSlot> FSlots;
  size_t FUnusedSlots = 0;
  TPagedArray<char16_t> FBlock;
  size_t FUnusedUnits = 0;  // code units of the block no slot refers to
};

}  // namespace tabulon
