/*
 * Loads a chart substream record by record until the Eof or End that closes its outermost level,
 * attaching shared strings to LABELSST cells and keeping, in order, every record not filed as a
 * common sheet record.
 */
#include "XlsAdapter/biff/ChartSheet.h"

#include "XlsAdapter/biff/RecordReader.h"

namespace tabulon {

void TZylChart::Clear() {
  TSheet::Clear();
  FChartRecords.Clear();
  FRemainingData.reset();
}

void TZylChart::LoadFromStream(TOle2File& DataStream, TRecordHeader& RecordHeader,
                               std::unique_ptr<TBOFRecord> First, TSST& SST) {
  Clear();
  uint64_t depth = 0;
  for (;;) {
    const uint16_t id = RecordHeader.Id;
    std::unique_ptr<TBaseRecord> record = LoadRecord(DataStream, RecordHeader);
    if (id == RecordId::Eof && record->Continue() != nullptr) {
      FRemainingData = record->DetachContinue();
    }
    AttachIfLabelSST(*record, SST);
    if (!FileCommonRecord(record)) {
      // The reference is taken before the move because `record` is empty afterwards; the object
      // itself stays where it is.
      const TBaseRecord& kept = *record;
      FChartRecords.Add(std::move(record));
      if (depth == 0) RememberRecord(kept);
    }
    // An Eof inside a Begin block closes a level like End does; only one at depth 0 stops the
    // loop.
    if (id == RecordId::Begin) {
      ++depth;
    } else if (id == RecordId::Eof || id == RecordId::End) {
      if (depth == 0) break;
      --depth;
    }
  }
  SetBOF(std::move(First));
}

}  // namespace tabulon
