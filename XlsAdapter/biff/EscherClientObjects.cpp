/*
 * Builds the objects that follow a sheet drawing's client records. An OBJ record becomes a TMsObj,
 * together with a chart substream or an IMDATA record that comes after it. A TXO record becomes a
 * TTXO, whose text is read across its CONTINUE chain. Each object reports the chain link where the
 * drawing data goes on. TEscherStreamSource reads records through the shared stream and header,
 * and chooses which object to make.
 */
#include "XlsAdapter/biff/EscherClientObjects.h"

#include "XlsAdapter/biff/BofRecords.h"
#include "XlsAdapter/biff/ContinuedReader.h"
#include "XlsAdapter/biff/RecordReader.h"
#include "XlsAdapter/common/XlsErrors.h"

namespace tabulon {

std::unique_ptr<TMsObj> TMsObj::LoadFromStream(TOle2File& DataStream, TRecordHeader& RecordHeader,
                                               std::unique_ptr<TObjRecord> aObj, TSST& SST,
                                               const TWorkbookGlobals* aWorkbookGlobals) {
  auto object = std::make_unique<TMsObj>(std::move(aObj));
  const std::optional<uint16_t> type = object->FObj->ObjectType();
  // IMDATA is read only when the header already read names it as the next record.
  if (type == TObjRecord::kPictureObject && RecordHeader.Id == RecordId::ImData) {
    object->FImData = LoadRecord(DataStream, RecordHeader);
  } else if (type == TObjRecord::kChartObject) {
    std::unique_ptr<TBaseRecord> next = LoadRecord(DataStream, RecordHeader);
    std::unique_ptr<TBOFRecord> bof = TakeAs<TBOFRecord>(next);
    // A chart substream must open with a BOF record; any other record fails the load.
    if (bof == nullptr) FailRecordsInvalid();
    object->FChart = std::make_unique<TZylChart>(aWorkbookGlobals);
    object->FChart->LoadFromStream(DataStream, RecordHeader, std::move(bof), SST);
  }
  return object;
}

std::optional<uint16_t> TMsObj::ObjId() const {
  // The common object data: type 0x15, size, object type, object id.
  if (!FObj->ObjectType() || FObj->DataSize() < 8) return std::nullopt;
  return FObj->GetWord(6);
}

const TBaseRecord* TMsObj::RemainingData() const {
  // The chart's EOF chain is checked first because the drawing's next piece follows the chart
  // substream.
  if (FChart != nullptr && FChart->RemainingData() != nullptr) return FChart->RemainingData();
  return FObj->Continue();
}

TTXO::TTXO(std::unique_ptr<TTXORecord> aTxo) : FTxo(std::move(aTxo)) {
  // When the TXO data is too short to hold a count, that count is 0, so no text or runs are read.
  const uint16_t charCount = FTxo->DataSize() >= 12 ? FTxo->GetWord(10) : 0;
  const uint16_t runsSize = FTxo->DataSize() >= 14 ? FTxo->GetWord(12) : 0;
  // The link of the chain where the text and its runs end.
  const TBaseRecord* last = FTxo.get();
  if (charCount > 0) {
    uint32_t pos = FTxo->DataSize();
    std::string narrow;
    uint8_t options = 0;
    uint8_t segment = 0;
    uint32_t done = 0;
    // Starting at the end of the TXO's own data means the characters come from the next CONTINUE
    // record; the call leaves last on the link where the text ends.
    ReadContinuedChars(last, pos, narrow, FText, options, segment, done, charCount);
    // With bit 0 clear, the characters were read into narrow and are widened byte for byte, so
    // byte 0xE9 becomes U+00E9.
    if ((options & 1) == 0) {
      // One byte a character, as Latin-1.
      FText.resize(narrow.size());
      for (size_t i = 0; i < narrow.size(); ++i) FText[i] = static_cast<uint8_t>(narrow[i]);
    }
    if (runsSize > 0) {
      // The runs start in a record of their own.
      last = last->Continue();
      if (last == nullptr) FailErrorReadingRecord();
      uint32_t runsPos = 0;
      // A null destination only skips the runs, which are not kept; this moves last to the link
      // where they end.
      ReadContinuedBytes(last, runsPos, nullptr, runsSize);
    }
  }
  // For a TXO with no text, this is the TXO record's own CONTINUE chain.
  FRemainingData = last->Continue();
}

std::unique_ptr<TBaseRecord> TEscherStreamSource::NextRecord() {
  return LoadRecord(FDataStream, FRecordHeader);
}

std::unique_ptr<TEscherClientObject> TEscherStreamSource::LoadClientObject(
    std::unique_ptr<TBaseRecord> aRecord) {
  if (std::unique_ptr<TObjRecord> obj = TakeAs<TObjRecord>(aRecord)) {
    return TMsObj::LoadFromStream(FDataStream, FRecordHeader, std::move(obj), FSST,
                                  FWorkbookGlobals);
  }
  std::unique_ptr<TTXORecord> txo = TakeAs<TTXORecord>(aRecord);
  // A record that is neither OBJ nor TXO fails the load.
  if (txo == nullptr) FailRecordsInvalid();
  return std::make_unique<TTXO>(std::move(txo));
}

}  // namespace tabulon
