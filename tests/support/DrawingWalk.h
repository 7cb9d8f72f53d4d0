// Drawing trees for tests: records made from their pieces, a queue of a
// sheet's records for a drawing loaded on its own, and the drawings of a
// workbook loaded by the model.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "XlsAdapter/biff/BaseRecord.h"
#include "XlsAdapter/biff/EscherDrawing.h"
#include "XlsAdapter/biff/EscherDrawingGroup.h"
#include "XlsAdapter/biff/Workbook.h"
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

// A workbook loaded by the model, with its drawing trees.
struct TStreamDrawings {
  std::unique_ptr<TWorkbook> Workbook;
  const TEscherDrawingGroup* Group = nullptr;  // none without MSODRAWINGGROUP
  // One per worksheet, in order; none for a sheet without drawing.
  std::vector<const TEscherDrawing*> Sheets;
};

// Loads the workbook of the stream selected in `file`, as the window does,
// and lists its drawings. Failures pass on.
TStreamDrawings LoadStreamDrawings(TOle2File& file);

}  // namespace tabulon::testing
