#include "tests/support/DrawingWalk.h"

#include "XlsAdapter/biff/BofRecords.h"
#include "XlsAdapter/biff/DrawingRecords.h"
#include "XlsAdapter/biff/RecordFactory.h"
#include "XlsAdapter/biff/RecordHeader.h"
#include "XlsAdapter/ole2/XlsErrors.h"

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

std::unique_ptr<TBaseRecord> TRecordQueue::SkipSubstream() {
  while (true) {
    std::unique_ptr<TBaseRecord> record = NextRecord();
    if (dynamic_cast<const TBOFRecord*>(record.get()) != nullptr) FailRecordsInvalid();
    if (dynamic_cast<const TEOFRecord*>(record.get()) != nullptr) {
      std::unique_ptr<TContinueRecord> chain = record->DetachContinue();
      return chain;
    }
  }
}

std::unique_ptr<TEscherClientObject> TRecordQueue::LoadClientObject(
    std::unique_ptr<TBaseRecord> aRecord) {
  const auto* obj = dynamic_cast<const TObjRecord*>(aRecord.get());
  if (obj == nullptr) return std::make_unique<TTestClientObject>(std::move(aRecord), std::nullopt);
  const std::optional<uint16_t> type = obj->ObjectType();
  const std::optional<uint16_t> id =
      type && obj->DataSize() >= 8 ? std::optional<uint16_t>(obj->GetWord(6)) : std::nullopt;
  std::unique_ptr<TBaseRecord> remaining;
  if (type == TObjRecord::kChartObject) {
    if (dynamic_cast<const TBOFRecord*>(NextRecord().get()) == nullptr) FailRecordsInvalid();
    remaining = SkipSubstream();
  } else if (type == TObjRecord::kPictureObject && !Empty() && Front().Id() == RecordId::ImData) {
    NextRecord();
  }
  return std::make_unique<TTestClientObject>(std::move(aRecord), id, std::move(remaining));
}

TStreamDrawings LoadStreamDrawings(std::vector<std::unique_ptr<TBaseRecord>> records) {
  TStreamDrawings result;
  TRecordQueue queue(std::move(records));
  uint16_t substream = 0;  // BOF type of the substream being read
  while (!queue.Empty()) {
    std::unique_ptr<TBaseRecord> record = queue.NextRecord();
    if (const auto* bof = dynamic_cast<const TBOFRecord*>(record.get())) {
      substream = bof->BOFType();
      if (substream == 0x0010) {
        const TEscherDwgGroupCache* group = result.Group ? &result.Group->RecordCache() : nullptr;
        result.Sheets.push_back(std::make_unique<TEscherDrawing>(group));
      }
    } else if (substream == 0x0005 && record->Id() == RecordId::MsoDrawingGroup) {
      if (!result.Group) result.Group = std::make_unique<TEscherDrawingGroup>();
      result.Group->LoadFromStream(std::move(record), [&] { return queue.NextRecord(); });
    } else if (substream == 0x0010 && record->Id() == RecordId::MsoDrawing) {
      result.Sheets.back()->LoadFromStream(std::move(record), queue);
    } else if (substream == 0x0010 && record->Id() == RecordId::Obj) {
      // An object outside the drawing: only a chart's substream matters.
      queue.LoadClientObject(std::move(record));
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
