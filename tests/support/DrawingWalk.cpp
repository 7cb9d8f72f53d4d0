#include "tests/support/DrawingWalk.h"

#include "XlsAdapter/biff/BofRecords.h"
#include "XlsAdapter/biff/DrawingRecords.h"
#include "XlsAdapter/biff/EscherClientObjects.h"
#include "XlsAdapter/biff/RecordFactory.h"
#include "XlsAdapter/biff/RecordHeader.h"
#include "XlsAdapter/biff/RecordList.h"
#include "XlsAdapter/biff/RecordReader.h"
#include "XlsAdapter/biff/SST.h"
#include "XlsAdapter/common/XlsErrors.h"

namespace tabulon::testing {

std::unique_ptr<TBaseRecord> MakeRecord(uint16_t id, const std::vector<Bytes>& pieces) {
  std::unique_ptr<TBaseRecord> record = CreateRecord(id, pieces.at(0));
  TBaseRecord* last = record.get();
  for (size_t i = 1; i < pieces.size(); ++i) {
    auto next = std::make_unique<TContinueRecord>(RecordId::Continue, pieces[i]);
    TBaseRecord* added = next.get();
    last->AddContinue(std::move(next));
    last = added;
  }
  return record;
}

TRecordQueue::TRecordQueue(std::vector<std::unique_ptr<TBaseRecord>> records) {
  for (auto& record : records) FRecords.push_back(std::move(record));
}

std::unique_ptr<TBaseRecord> TRecordQueue::NextRecord() {
  if (FRecords.empty()) return std::make_unique<TEOFRecord>(RecordId::Eof, Bytes{});
  std::unique_ptr<TBaseRecord> record = std::move(FRecords.front());
  FRecords.pop_front();
  return record;
}

std::unique_ptr<TEscherClientObject> TRecordQueue::LoadClientObject(
    std::unique_ptr<TBaseRecord> aRecord) {
  if (std::unique_ptr<TObjRecord> obj = TakeAs<TObjRecord>(aRecord)) {
    return std::make_unique<TMsObj>(std::move(obj));
  }
  std::unique_ptr<TTXORecord> txo = TakeAs<TTXORecord>(aRecord);
  if (txo == nullptr) FailRecordsInvalid();
  return std::make_unique<TTXO>(std::move(txo));
}

TStreamDrawings LoadStreamDrawings(TOle2File& file) {
  TStreamDrawings result;
  TSST sst;
  TRecordHeader header;
  ReadRecordHeader(file, header);
  TEscherStreamSource source(file, header, sst, nullptr);
  uint16_t substream = 0;  // BOF type of the substream being read
  size_t boundSheets = 0;
  size_t sheets = 0;
  const auto more = [&] {
    if (substream != 0) return true;
    return !(boundSheets > 0 && sheets >= boundSheets) && !file.NextEof(3) && header.Id != 0;
  };
  while (more()) {
    std::unique_ptr<TBaseRecord> record = source.NextRecord();
    if (const auto* bof = dynamic_cast<const TBOFRecord*>(record.get())) {
      substream = bof->BOFType();
      if (substream != 0x0005) ++sheets;
      if (substream == 0x0010) {
        const TEscherDwgGroupCache* group = result.Group ? &result.Group->RecordCache() : nullptr;
        result.Sheets.push_back(std::make_unique<TEscherDrawing>(group));
      }
    } else if (substream == 0x0005 && record->Id() == RecordId::BoundSheet) {
      ++boundSheets;
    } else if (substream == 0x0005 && record->Id() == RecordId::MsoDrawingGroup) {
      if (!result.Group) result.Group = std::make_unique<TEscherDrawingGroup>();
      result.Group->LoadFromStream(std::move(record), [&] { return source.NextRecord(); });
    } else if (substream == 0x0010 && record->Id() == RecordId::MsoDrawing) {
      result.Sheets.back()->LoadFromStream(std::move(record), source);
    } else if (substream == 0x0010 && record->Id() == RecordId::Obj) {
      // An object outside the drawing: a chart's substream follows it.
      source.LoadClientObject(std::move(record));
    } else if (record->Id() == RecordId::Eof) {
      substream = 0;
    }
  }
  for (auto& drawing : result.Sheets) {
    if (drawing->DgContainer() == nullptr) drawing.reset();
  }
  return result;
}

}  // namespace tabulon::testing
