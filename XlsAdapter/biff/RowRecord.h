// ROW (0x0208): the settings of one row, and the sheet's list of them by
// row number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "XlsAdapter/biff/BaseRecord.h"

namespace tabulon {

// The settings of one row as the sheet keeps them: height in twips, options
// (bits 0-2 outline level, bit 5 hidden, bit 6 height set by hand, bit 7
// formatted, bit 8 always set) and the XF index of the row's format.
struct TRowEntry {
  static constexpr uint16_t kDefaultXF = 15;
  static constexpr uint16_t kStandardHeight = 255;
  static constexpr uint16_t kStandardOptions = 0x0100;

  uint16_t Row = 0;
  uint16_t Height = kStandardHeight;
  uint16_t Options = kStandardOptions;
  uint16_t XF = kDefaultXF;  // bits 0-11 of the record's u16 at byte 14

  // The settings of a ROW record's data, which holds at least 16 bytes.
  static TRowEntry FromData(std::span<const uint8_t> data);
  // What a row that has cells but no ROW record gets: height 255, options
  // 0x100, XF 15.
  static TRowEntry Standard(uint16_t aRow) { return TRowEntry{aRow}; }

  uint8_t OutlineLevel() const { return Options & 0x07; }
  bool IsHidden() const { return (Options & 0x0020) != 0; }
  bool IsAutoHeight() const { return (Options & 0x0040) == 0; }
  bool IsFormatted() const { return (Options & 0x0080) != 0; }
  // The row's XF when it is formatted, else 15.
  uint16_t GetXF() const { return IsFormatted() ? XF : kDefaultXF; }
  bool operator==(const TRowEntry&) const = default;
};

// Row (u16), first column with a cell (u16), last column + 1 (u16), height
// in twips (u16), two reserved words, options (u16 at 12) and the XF index
// (bits 0-11 of the u16 at 14). A worksheet keeps only its TRowEntry; the
// record class serves the sheet kinds that keep their records.
class TRowRecord : public TBaseRowColRecord {
 public:
  static constexpr size_t kSize = 16;

  // Fails with "Record with ID 0x208 is invalid" under 16 bytes. Clears the
  // reserved word at bytes 8-9.
  TRowRecord(uint16_t aId, std::vector<uint8_t> aData);

  uint16_t MinCol() const { return GetWord(2); }
  uint16_t MaxCol() const { return GetWord(4); }
  TRowEntry Entry() const { return TRowEntry::FromData(Data()); }
};

// The ROW records of a sheet by row number: one entry per row that has one.
// The list counts up to the highest such row + 1.
class TRowRecordList {
 public:
  // Keeps the entry; when its row has one already, the first one read stays.
  void AddRecord(const TRowEntry& aEntry);
  // Keeps a standard entry for a row that has none.
  void AddRow(uint16_t aRow);
  // Puts the entries in row order, each row once; done at the end of the
  // sheet's load. Reads before it see the rows in the order they came.
  void Finish();
  void Clear();

  bool HasRow(size_t aRow) const { return Lookup(aRow) != nullptr; }
  // Fails with "Missing ROW Record for row %d" when the row has none.
  TRowEntry GetItems(size_t aRow) const;
  // Highest row with a record + 1.
  size_t Count() const { return FCount; }
  // True without a ROW record, else when the height is not set by hand.
  bool IsAutoRowHeight(size_t aRow) const;

 private:
  const TRowEntry* Lookup(size_t aRow) const;

  std::vector<TRowEntry> FRows;  // in row order once finished
  bool FInOrder = true;          // each entry's row above the one before
  size_t FCount = 0;
};

}  // namespace tabulon
