/*
 * Expands MULRK and MULBLANK records into single cells. PackedCellCount bounds the entries both by
 * the data length and by the columns left up to 255. ExtractOneRecord hands out one entry per call
 * through the subclass's MakeCell.
 */
#include "XlsAdapter/biff/MultipleValueRecords.h"

#include <algorithm>

#include "XlsAdapter/biff/ValueCellRecords.h"
#include "platform/LittleEndian.h"

namespace tabulon {
namespace {

constexpr uint32_t kLastColumn = 255;

}  // namespace

uint32_t PackedCellCount(std::span<const uint8_t> data, uint32_t entrySize) {
  // Needs the 4-byte row and column, one entry and a trailing byte. For example, a 9-byte MULBLANK
  // holds (9 - 5) / 2 = 2 entries, at bytes 4 and 6.
  if (data.size() < 5 + size_t{entrySize}) return 0;
  const size_t entries = (data.size() - 5) / entrySize;
  const uint16_t firstCol = GetU16(&data[2]);
  const size_t columns = firstCol > kLastColumn ? 0 : kLastColumn + 1 - firstCol;
  return static_cast<uint32_t>(std::min(entries, columns));
}

std::unique_ptr<TCellRecord> TMultipleValueRecord::ExtractOneRecord() {
  const uint32_t index = FCurrentCol++;
  return MakeCell(GetWord(0), static_cast<uint16_t>(GetWord(2) + index), index);
}

std::unique_ptr<TCellRecord> TMulRKRecord::MakeCell(uint16_t aRow, uint16_t aCol,
                                                    uint32_t index) const {
  const size_t entry = 4 + 6 * size_t{index};
  return TRKRecord::CreateFromData(aRow, aCol, GetWord(entry), GetCardinal(entry + 2));
}

std::unique_ptr<TCellRecord> TMulBlankRecord::MakeCell(uint16_t aRow, uint16_t aCol,
                                                       uint32_t index) const {
  return TBlankRecord::CreateFromData(aRow, aCol, GetWord(4 + 2 * size_t{index}));
}

}  // namespace tabulon
