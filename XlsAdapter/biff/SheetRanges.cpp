/*
 * Reads the range lists of MERGEDCELLS and CONDFMT records into TMergedCells and TCondFmt. Both
 * use ReadRangeList, which reads a u16 count and then that many 8-byte ranges through the
 * continued-record reader, so a list may run on from the record into its CONTINUE records.
 * TCondFmt also reads the CF records that follow its CONDFMT from the stream, so it has to be
 * loaded while RecordHeader stands on the record after that CONDFMT.
 */
#include "XlsAdapter/biff/SheetRanges.h"

#include "XlsAdapter/biff/ContinuedReader.h"
#include "XlsAdapter/biff/RecordReader.h"
#include "XlsAdapter/common/ExcelException.h"
#include "XlsAdapter/common/XlsMessages.h"
#include "platform/LittleEndian.h"

namespace tabulon {
namespace {

// First row, last row, first column, last column (u16 each).
TXlsCellRange DecodeRange(const uint8_t* p) {
  // Offsets 0, 2, 4 and 6 hold first row, last row, first column and last column; the range takes
  // them as column, row, column, row, so rows 2-5 and columns 1-3 give {1, 2, 3, 5}.
  return {GetU16(p + 4), GetU16(p), GetU16(p + 6), GetU16(p + 2)};
}

// A count (u16) and that many 8-byte ranges at the reading position.
std::vector<TXlsCellRange> ReadRangeList(const TBaseRecord*& record, uint32_t& ofs) {
  uint8_t count[2];
  ReadContinuedBytes(record, ofs, count, 2);
  std::vector<uint8_t> bytes;
  // Reading the count moved record and ofs past it, so the block starts right after it, possibly
  // inside a CONTINUE record; a count of 0 gives an empty list.
  ReadContinuedBlock(record, ofs, size_t{GetU16(count)} * 8, bytes);
  std::vector<TXlsCellRange> ranges;
  ranges.reserve(bytes.size() / 8);
  for (size_t at = 0; at < bytes.size(); at += 8) ranges.push_back(DecodeRange(&bytes[at]));
  return ranges;
}

}  // namespace

void TMergedCells::LoadFromRecord(const TCellMergingRecord& aRecord) {
  const TBaseRecord* record = &aRecord;
  uint32_t ofs = 0;
  FRanges = ReadRangeList(record, ofs);
}

TXlsCellRange TMergedCells::MergedCell(size_t index) const {
  // Fails rather than reading past the list; index is unsigned, so a negative value cannot reach
  // here.
  if (index >= FRanges.size()) FailItemsIndex(index, FRanges.size());
  return FRanges[index];
}

bool TMergedCells::CheckCell(int32_t aRow, int32_t aCol, TXlsCellRange& CellBounds) const {
  for (const TXlsCellRange& range : FRanges) {
    // All four bounds are inclusive; the first range in reading order wins, and CellBounds is left
    // as it was when no range holds the cell.
    if (range.Top <= aRow && aRow <= range.Bottom && range.Left <= aCol && aCol <= range.Right) {
      CellBounds = range;
      return true;
    }
  }
  return false;
}

void TCondFmt::LoadFromStream(TOle2File& DataStream, TRecordHeader& RecordHeader,
                              const TCondFmtRecord& aRecord) {
  FFlags = aRecord.GetWord(2);
  FBounds = DecodeRange(aRecord.Data().data() + 4);
  const TBaseRecord* record = &aRecord;
  // The range list follows the CF count (byte 0), the flags (byte 2) and the bounding range (bytes
  // 4-11).
  uint32_t ofs = 12;
  FRanges = ReadRangeList(record, ofs);
  // LoadRecord moves RecordHeader on to the following record, so each pass reads the next record
  // after this CONDFMT.
  for (uint16_t i = 0; i < aRecord.CFCount(); ++i) {
    std::unique_ptr<TBaseRecord> next = LoadRecord(DataStream, RecordHeader);
    std::unique_ptr<TCFRecord> rule = TakeAs<TCFRecord>(next);
    if (rule == nullptr) throw EExcelException(XlsMessages::InvalidCondFmt);
    FRules.Add(std::move(rule));
  }
}

}  // namespace tabulon
