/*
 * Supports drawing tests in three ways. MakeRecord builds a record and its CONTINUE pieces.
 * TRecordQueue feeds prepared records to a drawing reader and turns OBJ and TXO records into
 * client objects. LoadStreamDrawings loads a whole workbook the normal way and collects the
 * drawing group tree and one tree per worksheet.
 */
#include "tests/support/DrawingWalk.h"

#include "XlsAdapter/biff/BofRecords.h"
#include "XlsAdapter/biff/DrawingRecords.h"
#include "XlsAdapter/biff/EscherClientObjects.h"
#include "XlsAdapter/biff/RecordFactory.h"
#include "XlsAdapter/biff/RecordHeader.h"
#include "XlsAdapter/biff/RecordList.h"
#include "XlsAdapter/biff/WorkSheet.h"
#include "XlsAdapter/common/XlsErrors.h"
#include "platform/LocaleSettings.h"

namespace tabulon::testing {

std::unique_ptr<TBaseRecord> MakeRecord(uint16_t id, const std::vector<Bytes>& pieces) {
  // An empty list throws std::out_of_range from at(0). The first piece goes to the record factory,
  // so `id` picks the record class.
  std::unique_ptr<TBaseRecord> record = CreateRecord(id, pieces.at(0));
  TBaseRecord* last = record.get();
  for (size_t i = 1; i < pieces.size(); ++i) {
    auto next = std::make_unique<TContinueRecord>(RecordId::Continue, pieces[i]);
    TBaseRecord* added = next.get();
    // Each CONTINUE record is added to the record added just before it, so the pieces hang as a
    // chain in their order.
    last->AddContinue(std::move(next));
    last = added;
  }
  return record;
}

TRecordQueue::TRecordQueue(std::vector<std::unique_ptr<TBaseRecord>> records) {
  for (auto& record : records) FRecords.push_back(std::move(record));
}

std::unique_ptr<TBaseRecord> TRecordQueue::NextRecord() {
  // Once the list is used up, every call makes a fresh EOF record with no data, so a reader that
  // reads past the end keeps meeting an end and never gets null.
  if (FRecords.empty()) return std::make_unique<TEOFRecord>(RecordId::Eof, Bytes{});
  std::unique_ptr<TBaseRecord> record = std::move(FRecords.front());
  FRecords.pop_front();
  return record;
}

std::unique_ptr<TEscherClientObject> TRecordQueue::LoadClientObject(
    std::unique_ptr<TBaseRecord> aRecord) {
  // An OBJ record becomes a TMsObj. Anything else must be a TXO record, and if it is not, loading
  // fails through FailRecordsInvalid.
  if (std::unique_ptr<TObjRecord> obj = TakeAs<TObjRecord>(aRecord)) {
    return std::make_unique<TMsObj>(std::move(obj));
  }
  std::unique_ptr<TTXORecord> txo = TakeAs<TTXORecord>(aRecord);
  if (txo == nullptr) FailRecordsInvalid();
  return std::make_unique<TTXO>(std::move(txo));
}

TStreamDrawings LoadStreamDrawings(TOle2File& file) {
  TStreamDrawings result;
  // `result` keeps the workbook that owns the globals and sheets the tree pointers are taken from.
  // The locale is fixed to US English.
  result.Workbook = std::make_unique<TWorkbook>(UsEnglishLocaleSettings());
  result.Workbook->LoadFromStream(file);
  result.Group = result.Workbook->Globals().DrawingGroup().Tree();
  for (size_t i = 0; i < result.Workbook->SheetCount(); ++i) {
    // Other sheet kinds are skipped, so an index into Sheets counts worksheets, not sheet
    // positions.
    if (!result.Workbook->IsWorksheet(i)) continue;
    result.Sheets.push_back(result.Workbook->GetWorkSheets(i).Drawing().Tree());
  }
  return result;
}

}  // namespace tabulon::testing
