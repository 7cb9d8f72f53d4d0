// Records that pack adjacent cells of one row: MULRK and MULBLANK. The
// loader expands them into single cells and never files them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "XlsAdapter/biff/BaseRecord.h"
#include "XlsAdapter/biff/CellRecord.h"

namespace tabulon {

// The cells that a MULRK (entries of 6 bytes) or MULBLANK (2 bytes) record
// with `data` packs: row and first column (4 bytes) come first, and an entry
// counts when at least one byte (of the trailing last-column field, which
// is not read) follows it; entries past column 255 are dropped.
uint32_t PackedCellCount(std::span<const uint8_t> data, uint32_t entrySize);

class TMultipleValueRecord : public TBaseRecord {
 public:
  using TBaseRecord::TBaseRecord;

  // True when no entry is left (see PackedCellCount).
  bool Eof() const { return FCurrentCol >= PackedCellCount(Data(), EntrySize()); }
  // The single cell of the next entry, at column first column + CurrentCol.
  std::unique_ptr<TCellRecord> ExtractOneRecord();
  // Entries extracted so far.
  uint32_t CurrentCol() const { return FCurrentCol; }

 protected:
  // Bytes one entry takes.
  virtual uint32_t EntrySize() const = 0;
  // The cell of entry `index`, which lies wholly inside the data.
  virtual std::unique_ptr<TCellRecord> MakeCell(uint16_t aRow, uint16_t aCol,
                                                uint32_t index) const = 0;

 private:
  uint32_t FCurrentCol = 0;
};

// MULRK (0x00BD): row, first column, then (XF index, RK value) entries.
class TMulRKRecord : public TMultipleValueRecord {
 public:
  using TMultipleValueRecord::TMultipleValueRecord;

 protected:
  uint32_t EntrySize() const override { return 6; }
  std::unique_ptr<TCellRecord> MakeCell(uint16_t aRow, uint16_t aCol,
                                        uint32_t index) const override;
};

// MULBLANK (0x00BE): row, first column, then XF indexes.
class TMulBlankRecord : public TMultipleValueRecord {
 public:
  using TMultipleValueRecord::TMultipleValueRecord;

 protected:
  uint32_t EntrySize() const override { return 2; }
  std::unique_ptr<TCellRecord> MakeCell(uint16_t aRow, uint16_t aCol,
                                        uint32_t index) const override;
};

}  // namespace tabulon
