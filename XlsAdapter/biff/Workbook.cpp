/*
 * Reads the workbook stream one substream at a time. Each BOF record starts a substream: the
 * globals one loads into FGlobals, any other becomes a sheet chosen by its BOF type. Reading stops
 * at a zero record id, when NextEof(3) reports the end of the stream, or once as many sheets as
 * the globals declare have been loaded. Only after all sheets are read does the shared string
 * table apply the counted references of their cells.
 */
#include "XlsAdapter/biff/Workbook.h"

#include "XlsAdapter/biff/RecordReader.h"
#include "XlsAdapter/common/XlsErrors.h"

namespace tabulon {

void TWorkbook::Clear() {
  // Sheets go first: their LABELSST cells release their shared-string references when destroyed,
  // into the table that FGlobals holds.
  FSheets.clear();
  FGlobals->Clear();
}

void TWorkbook::LoadFromStream(TOle2File& DataStream) {
  Clear();
  TRecordHeader header;
  ReadRecordHeader(DataStream, header);
  for (;;) {
    if (DataStream.NextEof(3) || header.Id == 0) break;
    const uint16_t id = header.Id;
    std::unique_ptr<TBaseRecord> record = LoadRecord(DataStream, header);
    if (id == RecordId::Bof) {
      std::unique_ptr<TBOFRecord> bof = TakeAs<TBOFRecord>(record);
      if (bof == nullptr) FailRecordsInvalid();
      if (bof->BOFType() == kBofGlobals) {
        FGlobals->LoadFromStream(DataStream, header, std::move(bof), FGlobals->SST());
      } else {
        LoadSheet(DataStream, header, std::move(bof));
      }
    } else if (id != RecordId::Eof) {
      // An EOF between substreams is skipped; any other record outside a substream fails the load.
      FailRecordsInvalid();
    }
    const size_t declared = FGlobals->BoundSheets().Count();
    // When the globals declare no sheets, reading continues until the stream ends or a zero id is
    // met.
    if (declared > 0 && FSheets.size() >= declared) break;
  }
  // The shared strings stay in file order: nothing reads them in sorted
  // order (only adding strings, when writing, would). The references of
  // every sheet's cells reach them in one pass.
  FGlobals->SST().ApplyCountedRefs();
}

void TWorkbook::LoadSheet(TOle2File& DataStream, TRecordHeader& RecordHeader,
                          std::unique_ptr<TBOFRecord> First) {
  std::unique_ptr<TSheet> sheet;
  switch (First->BOFType()) {
    case kBofWorksheet: sheet = std::make_unique<TWorkSheet>(FGlobals.get()); break;
    case kBofChart: sheet = std::make_unique<TZylChart>(FGlobals.get()); break;
    default: sheet = std::make_unique<TZylUnsupportedSheet>(FGlobals.get()); break;
  }
  TSheet& added = *sheet;
  // The sheet is added before it loads, through a reference that stays valid because the sheet
  // object does not move.
  FSheets.push_back(std::move(sheet));
  added.LoadFromStream(DataStream, RecordHeader, std::move(First), FGlobals->SST());
}

const TSheet& TWorkbook::GetSheet(size_t index) const {
  if (index >= FSheets.size()) FailItemsIndex(index, FSheets.size());
  return *FSheets[index];
}

bool TWorkbook::IsWorksheet(size_t index) const {
  // An index outside the list gives false instead of failing.
  return index < FSheets.size() && dynamic_cast<const TWorkSheet*>(FSheets[index].get());
}

const TWorkSheet& TWorkbook::GetWorkSheets(size_t index) const {
  const auto* sheet = dynamic_cast<const TWorkSheet*>(&GetSheet(index));
  // An index out of range has already failed in GetSheet; this call fails only for a sheet that is
  // not a worksheet.
  if (sheet == nullptr) FailNotAWorksheet(static_cast<int64_t>(index));
  return *sheet;
}

}  // namespace tabulon
