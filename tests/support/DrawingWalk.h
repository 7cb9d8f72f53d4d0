// Loading the drawing trees of a workbook from its records, as the
// workbook's loaders hand them over: the drawing group from the globals'
// MSODRAWINGGROUP records, each worksheet's drawing from its first
// MSODRAWING record and the records after it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "XlsAdapter/biff/BaseRecord.h"
#include "XlsAdapter/biff/EscherDrawing.h"
#include "XlsAdapter/biff/EscherDrawingGroup.h"
#include "XlsAdapter/ole2/Ole2File.h"
#include "tests/support/ByteWriter.h"

namespace tabulon::testing {

// A record of the class the record factory makes for `id`, from its
// pieces: data, then one CONTINUE record per further piece.
std::unique_ptr<TBaseRecord> MakeRecord(uint16_t id, const std::vector<Bytes>& pieces);

// A sheet's records after its first MSODRAWING, from a list; past its end
// come EOF records, as the record reader gives at the end of a stream. OBJ
// records become TMsObj objects (nothing is read after them), TXO records
// TTXO objects.
class TRecordQueue : public TEscherRecordSource {
 public:
  explicit TRecordQueue(std::vector<std::unique_ptr<TBaseRecord>> records);
  std::unique_ptr<TBaseRecord> NextRecord() override;
  std::unique_ptr<TEscherClientObject> LoadClientObject(
      std::unique_ptr<TBaseRecord> aRecord) override;

 private:
  std::deque<std::unique_ptr<TBaseRecord>> FRecords;
};

struct TStreamDrawings {
  std::unique_ptr<TEscherDrawingGroup> Group;  // none without MSODRAWINGGROUP
  // One per worksheet substream, in order; none for a sheet without
  // drawing.
  std::vector<std::unique_ptr<TEscherDrawing>> Sheets;
};

// Loads every drawing of the workbook stream selected in `file`, reading
// its substreams as the workbook load does (and stopping where it stops).
// Failures pass on.
TStreamDrawings LoadStreamDrawings(TOle2File& file);

}  // namespace tabulon::testing
