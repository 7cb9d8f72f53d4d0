/*
 * Reads BIFF records from an OLE2 stream, one header and data block at a time. LoadRecord builds a
 * record through CreateRecord, peeks at the next header, and pulls in the records that belong to
 * it: CONTINUE chains, a TABLE or ARRAY for a formula, a tooltip for a hyperlink.
 * FinishPlainRecord does the same for records the caller read as a span, dropping their
 * continuations. Both leave in RecordHeader the header the caller handles next.
 */
#include "XlsAdapter/biff/RecordReader.h"

#include <algorithm>
#include <span>
#include <vector>

#include "XlsAdapter/biff/FormulaRecords.h"
#include "XlsAdapter/biff/HLinkRecords.h"
#include "XlsAdapter/biff/RecordFactory.h"
#include "XlsAdapter/common/ExcelException.h"
#include "XlsAdapter/common/XlsErrors.h"
#include "XlsAdapter/common/XlsMessages.h"
#include "platform/LittleEndian.h"

namespace tabulon {
namespace {

std::vector<uint8_t> ReadData(TOle2File& DataStream, uint16_t size) {
  std::vector<uint8_t> data(size);
  DataStream.ReadMem(data.data(), size);
  return data;
}

// The header after a record: an EOF of length 0 when fewer than 4 bytes are
// left. Returns whether a header was read from the stream.
bool ReadNextHeader(TOle2File& DataStream, TRecordHeader& RecordHeader) {
  if (DataStream.NextEof(3)) {
    RecordHeader = {RecordId::Eof, 0};
    return false;
  }
  ReadRecordHeader(DataStream, RecordHeader);
  return true;
}

// A record that must follow `owner` directly, read and handed over.
template <class TOwner>
TOwner& RequireOwner(TBaseRecord& owner) {
  auto* typed = dynamic_cast<TOwner*>(&owner);
  if (typed == nullptr) FailRecordsInvalid();
  return *typed;
}

bool MayPrecedeString(const TBaseRecord& record) {
  return dynamic_cast<const TFormulaRecord*>(&record) != nullptr ||
         dynamic_cast<const TShrFmlaRecord*>(&record) != nullptr ||
         dynamic_cast<const TArrayRecord*>(&record) != nullptr ||
         dynamic_cast<const TTableRecord*>(&record) != nullptr;
}

}  // namespace

void ReadRecordHeader(TOle2File& DataStream, TRecordHeader& RecordHeader) {
  // Read in place: every record passes here, and its header nearly always
  // lies in the run of sectors the stream holds already. `scratch` takes
  // one that does not.
  std::vector<uint8_t> scratch;
  const std::span<const uint8_t> bytes = DataStream.ReadSpan(4, scratch);
  uint8_t header[4] = {};
  std::copy(bytes.begin(), bytes.end(), header);
  RecordHeader = {GetU16(header), GetU16(header + 2)};
}

std::unique_ptr<TBaseRecord> LoadRecord(TOle2File& DataStream, TRecordHeader& RecordHeader) {
  const uint16_t id = RecordHeader.Id;
  std::vector<uint8_t> data = ReadData(DataStream, RecordHeader.Size);
  // The data is read before the check, so the stream has already moved past the record when the
  // error is thrown.
  if (id == RecordId::FilePass) throw EExcelException(XlsMessages::PasswordProtected);
  std::unique_ptr<TBaseRecord> record = CreateRecord(id, std::move(data));

  // At the end of the stream RecordHeader already holds an EOF of length 0 for the caller.
  if (!ReadNextHeader(DataStream, RecordHeader)) return record;
  switch (RecordHeader.Id) {
    case RecordId::Continue:
      LoadContinueRecords(DataStream, *record, RecordHeader);
      break;
    case RecordId::Table: {
      // The recursive LoadRecord reads the TABLE with anything that belongs to it, and leaves the
      // header after them in RecordHeader.
      auto& formula = RequireOwner<TFormulaRecord>(*record);
      formula.SetTableRecord(LoadRecord(DataStream, RecordHeader));
      break;
    }
    case RecordId::Array: {
      auto& formula = RequireOwner<TFormulaRecord>(*record);
      formula.SetArrayRecord(LoadRecord(DataStream, RecordHeader));
      break;
    }
    case RecordId::HLinkToolTip: {
      auto& link = RequireOwner<THLinkRecord>(*record);
      link.AddHint(LoadRecord(DataStream, RecordHeader));
      break;
    }
    case RecordId::String:
      // The STRING is not read here: its header stays in RecordHeader for the caller.
      if (!MayPrecedeString(*record)) FailRecordsInvalid();
      break;
    default:
      break;
  }
  return record;
}

std::span<const uint8_t> ReadRecordData(TOle2File& DataStream, const TRecordHeader& RecordHeader,
                                        std::vector<uint8_t>& scratch) {
  return DataStream.ReadSpan(RecordHeader.Size, scratch);
}

void FinishPlainRecord(TOle2File& DataStream, TRecordHeader& RecordHeader) {
  if (!ReadNextHeader(DataStream, RecordHeader)) return;
  switch (RecordHeader.Id) {
    case RecordId::Continue: {
      std::vector<uint8_t> dropped;
      do {
        DataStream.ReadSpan(RecordHeader.Size, dropped);
        if (!ReadNextHeader(DataStream, RecordHeader)) return;
      } while (RecordHeader.Id == RecordId::Continue);
      break;
    }
    case RecordId::Table:
    case RecordId::Array:
    case RecordId::HLinkToolTip:
    // These records must follow a record loaded through LoadRecord, so after a plain record they
    // fail as invalid records.
    case RecordId::String: FailRecordsInvalid();
    default: break;
  }
}

void LoadContinueRecords(TOle2File& DataStream, TBaseRecord& aRecord,
                         TRecordHeader& RecordHeader) {
  TBaseRecord* last = &aRecord;
  while (RecordHeader.Id == RecordId::Continue) {
    auto next = std::make_unique<TContinueRecord>(RecordId::Continue,
                                                  ReadData(DataStream, RecordHeader.Size));
    TBaseRecord* added = next.get();
    last->AddContinue(std::move(next));
    // Each CONTINUE is attached to the one before it rather than to aRecord, so the chain keeps
    // file order.
    last = added;
    if (!ReadNextHeader(DataStream, RecordHeader)) return;
  }
}

}  // namespace tabulon
