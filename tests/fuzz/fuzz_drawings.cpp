// Any bytes as a workbook stream: the workbook is loaded from it with its
// drawing group and every worksheet's drawing, then every picture is read
// back (bytes, anchor, row, name) and every object looked up by id. Only
// the reader's own failures may come out.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "XlsAdapter/common/ExcelException.h"
#include "tests/support/BiffBuilder.h"
#include "tests/support/DrawingWalk.h"

namespace {

using namespace tabulon;

// Inputs up to 4 MB (run-all passes the same -max_len), as the other
// targets that read whole workbook streams.
constexpr size_t kMaxInput = 4 << 20;

void ReadPictures(const TEscherDrawing& drawing) {
  for (int32_t i = 0; i < drawing.DrawingCount(); ++i) {
    std::vector<uint8_t> bytes;
    try {
      drawing.GetDrawingFromStream(i, bytes);
    } catch (const EExcelException&) {
    }
    drawing.GetAnchor(i);
    drawing.GetDrawingRow(i);
    drawing.GetDrawingName(i);
  }
  for (uint32_t id = 0; id <= drawing.RecordCache().MaxObjId; ++id) {
    drawing.FindObjId(static_cast<uint16_t>(id));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  try {
    testing::TOpenedStream opened(std::vector<uint8_t>(data, data + size));
    const testing::TStreamDrawings drawings = testing::LoadStreamDrawings(opened.File());
    for (const auto& sheet : drawings.Sheets) {
      if (sheet) ReadPictures(*sheet);
    }
  } catch (const EExcelException&) {
  }
  return 0;
}
