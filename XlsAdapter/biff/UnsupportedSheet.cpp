/*
 * Keeps the records of a sheet kind with no model of its own, in stream order, up to and including
 * its EOF record.
 */
#include "XlsAdapter/biff/UnsupportedSheet.h"

#include "XlsAdapter/biff/RecordReader.h"

namespace tabulon {

void TZylUnsupportedSheet::Clear() {
  TSheet::Clear();
  FSheetRecords.Clear();
}

void TZylUnsupportedSheet::LoadFromStream(TOle2File& DataStream, TRecordHeader& RecordHeader,
                                          std::unique_ptr<TBOFRecord> First, TSST& SST) {
  Clear();
  uint16_t id = 0;
  do {
    // Taken before LoadRecord moves the header on to the next record.
    id = RecordHeader.Id;
    std::unique_ptr<TBaseRecord> record = LoadRecord(DataStream, RecordHeader);
    // Every record passes here first; a record of any other kind is left as it is.
    AttachIfLabelSST(*record, SST);
    if (!FileCommonRecord(record)) {
      const TBaseRecord& kept = *record;
      FSheetRecords.Add(std::move(record));
      RememberRecord(kept);
    }
  } while (id != RecordId::Eof);
  SetBOF(std::move(First));
}

}  // namespace tabulon
