/*
 * Provides the shared parts of cell records: the 6-byte minimum, the value without runs for plain
 * cells, the builder for a new cell's row/column/XF prefix, the BIFF error-code table and the
 * cell-address bounds check.
 */
#include "XlsAdapter/biff/CellRecord.h"

#include "XlsAdapter/common/XlsErrors.h"
#include "platform/LittleEndian.h"

namespace tabulon {

TCellRecord::TCellRecord(uint16_t aId, std::vector<uint8_t> aData)
    : TBaseRowColRecord(aId, std::move(aData)) {
  RequireSize(6);
}

TCellVariant TCellRecord::GetValueX2(TRTFRunList& runs) const {
  // A plain cell has no rich-text runs, so the caller's list is emptied instead of keeping runs
  // from an earlier cell.
  runs.clear();
  return GetValue();
}

TXlsCellValue TCellRecord::CellValue(TRTFRunList* runs) const { return CellValueOf(*this, runs); }

std::vector<uint8_t> TCellRecord::CellData(size_t dataSize, uint16_t aRow, uint16_t aCol,
                                           uint16_t aXF) {
  // `dataSize` must be at least 6 for the three writes below.
  std::vector<uint8_t> data(dataSize, 0);
  SetU16(&data[0], aRow);
  SetU16(&data[2], aCol);
  SetU16(&data[4], aXF);
  return data;
}

std::optional<std::u16string> CellErrorText(uint8_t code) {
  // A code outside these seven gives none, so each caller picks its own fallback.
  // TCellView::GetValue shows "#NULL!".
  switch (code) {
    case 0x00: return u"#NULL!";
    case 0x07: return u"#DIV/0!";
    case 0x0F: return u"#VALUE!";
    case 0x17: return u"#REF!";
    case 0x1D: return u"#NAME?";
    case 0x24: return u"#NUM!";
    case 0x2A: return u"#N/A";
    default: return std::nullopt;
  }
}

void CheckCellAddress(int64_t row, int64_t col) {
  // The bounds are the BIFF8 grid of 65536 rows and 256 columns.
  if (row < 0 || row > 65535) FailInvalidRow(row);
  if (col < 0 || col > 255) FailInvalidColumn(col);
}

}  // namespace tabulon
