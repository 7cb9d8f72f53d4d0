// The objects of a sheet drawing's client records: the OBJ record of a
// client-data record (with an embedded chart's substream or a picture's
// IMDATA record when they follow it) and the TXO record of a client text
// box, with its text.
//
// Both may carry the drawing's next piece: when a drawing outgrows an
// MSODRAWING record, writers store the piece that follows an OBJ or TXO
// record as CONTINUE records of that record (after a TXO's text and
// formatting runs), and the piece after an embedded chart as CONTINUE
// records of the chart's EOF record.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "XlsAdapter/biff/ChartSheet.h"
#include "XlsAdapter/biff/DrawingRecords.h"
#include "XlsAdapter/biff/EscherClientData.h"
#include "XlsAdapter/biff/EscherDrawing.h"
#include "XlsAdapter/biff/RecordHeader.h"
#include "XlsAdapter/ole2/Ole2File.h"

namespace tabulon {

class TSST;
class TWorkbookGlobals;

class TMsObj : public TEscherClientObject {
 public:
  explicit TMsObj(std::unique_ptr<TObjRecord> aObj) : FObj(std::move(aObj)) {}

  // Makes the object of `aObj` and reads what follows it: for a chart
  // object the chart's substream, which must start with a BOF record
  // (else "Error reading Excel records. File invalid"), read with the chart
  // loader; for a picture object an IMDATA record, when one comes next.
  static std::unique_ptr<TMsObj> LoadFromStream(TOle2File& DataStream, TRecordHeader& RecordHeader,
                                                std::unique_ptr<TObjRecord> aObj, TSST& SST,
                                                const TWorkbookGlobals* aWorkbookGlobals);

  std::optional<uint16_t> ObjId() const override;
  // The CONTINUE chain of the chart's EOF record, else that of the OBJ
  // record.
  const TBaseRecord* RemainingData() const override;

  const TObjRecord& Obj() const { return *FObj; }
  const TBaseRecord* ImData() const { return FImData.get(); }
  const TZylChart* Chart() const { return FChart.get(); }

 private:
  std::unique_ptr<TObjRecord> FObj;
  std::unique_ptr<TBaseRecord> FImData;
  std::unique_ptr<TZylChart> FChart;
};

class TTXO : public TEscherClientObject {
 public:
  // Reads the text: the TXO data holds its length in characters (u16 at
  // byte 10) and the size of its formatting runs (u16 at byte 12); the
  // characters follow in the next CONTINUE records (each starting with an
  // option byte: bit 0 set for 16-bit characters), the runs in the
  // CONTINUE records after them. Text that runs past the chain fails with
  // "Error reading record".
  explicit TTXO(std::unique_ptr<TTXORecord> aTxo);

  std::optional<uint16_t> ObjId() const override { return std::nullopt; }
  // The CONTINUE records after the text and its runs.
  const TBaseRecord* RemainingData() const override { return FRemainingData; }

  const TTXORecord& Txo() const { return *FTxo; }
  const std::u16string& Text() const { return FText; }

 private:
  std::unique_ptr<TTXORecord> FTxo;
  std::u16string FText;
  const TBaseRecord* FRemainingData = nullptr;  // a link of FTxo's chain
};

// A worksheet's record stream as its drawing reads it: records from the
// record reader, OBJ records made into TMsObj and TXO records into TTXO.
class TEscherStreamSource : public TEscherRecordSource {
 public:
  TEscherStreamSource(TOle2File& DataStream, TRecordHeader& RecordHeader, TSST& SST,
                      const TWorkbookGlobals* aWorkbookGlobals)
      : FDataStream(DataStream), FRecordHeader(RecordHeader), FSST(SST),
        FWorkbookGlobals(aWorkbookGlobals) {}

  std::unique_ptr<TBaseRecord> NextRecord() override;
  std::unique_ptr<TEscherClientObject> LoadClientObject(std::unique_ptr<TBaseRecord> aRecord) override;

 private:
  TOle2File& FDataStream;
  TRecordHeader& FRecordHeader;
  TSST& FSST;
  const TWorkbookGlobals* FWorkbookGlobals;
};

}  // namespace tabulon
