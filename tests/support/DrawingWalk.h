// Loading the drawing trees of a workbook stream from its records, as the
// workbook's loaders hand them over: the drawing group from the globals'
// MSODRAWINGGROUP records, each worksheet's drawing from its first
// MSODRAWING record and the records after it, with simple objects for the
// OBJ and TXO records (an embedded chart's substream is passed over, and
// the CONTINUE chain of its EOF record goes back to the drawing).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "XlsAdapter/biff/BaseRecord.h"
#include "XlsAdapter/biff/EscherDrawing.h"
#include "XlsAdapter/biff/EscherDrawingGroup.h"
#include "tests/support/ByteWriter.h"

namespace tabulon::testing {

// A record of the class the record factory makes for `id`, from its
// pieces: data, then one CONTINUE record per further piece.
std::unique_ptr<TBaseRecord> MakeRecord(uint16_t id, const std::vector<Bytes>& pieces);

// The object of an OBJ or TXO record.
class TTestClientObject : public TEscherClientObject {
 public:
  TTestClientObject(std::unique_ptr<TBaseRecord> aRecord, std::optional<uint16_t> aObjId,
                    std::unique_ptr<TBaseRecord> aRemainingData = nullptr)
      : FRecord(std::move(aRecord)), FObjId(aObjId), FRemainingData(std::move(aRemainingData)) {}
  std::optional<uint16_t> ObjId() const override { return FObjId; }
  const TBaseRecord* RemainingData() const override { return FRemainingData.get(); }
  const TBaseRecord& Record() const { return *FRecord; }

 private:
  std::unique_ptr<TBaseRecord> FRecord;
  std::optional<uint16_t> FObjId;
  std::unique_ptr<TBaseRecord> FRemainingData;
};

// Records read one after the other; past the last one, EOF records (as
// the record reader gives at the end of a stream).
class TRecordQueue : public TEscherRecordSource {
 public:
  TRecordQueue() = default;
  explicit TRecordQueue(std::vector<std::unique_ptr<TBaseRecord>> records);
  void Add(std::unique_ptr<TBaseRecord> record) { FRecords.push_back(std::move(record)); }

  bool Empty() const { return FRecords.empty(); }
  const TBaseRecord& Front() const { return *FRecords.front(); }
  std::unique_ptr<TBaseRecord> NextRecord() override;
  // An OBJ record's object takes an embedded chart's substream (which must
  // start right after it) and a picture's IMDATA record with it.
  std::unique_ptr<TEscherClientObject> LoadClientObject(
      std::unique_ptr<TBaseRecord> aRecord) override;

 private:
  // Reads a chart substream after its BOF up to its EOF; returns the EOF's
  // CONTINUE chain.
  std::unique_ptr<TBaseRecord> SkipSubstream();

  std::deque<std::unique_ptr<TBaseRecord>> FRecords;
};

struct TStreamDrawings {
  std::unique_ptr<TEscherDrawingGroup> Group;  // none without MSODRAWINGGROUP
  // One per worksheet substream, in order; none for a sheet without
  // drawing.
  std::vector<std::unique_ptr<TEscherDrawing>> Sheets;
};

// Loads every drawing of the records of a workbook stream. Failures pass
// on.
TStreamDrawings LoadStreamDrawings(std::vector<std::unique_ptr<TBaseRecord>> records);

}  // namespace tabulon::testing
