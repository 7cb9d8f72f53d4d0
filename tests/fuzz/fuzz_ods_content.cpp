// The content.xml reader must take any bytes without crashing, hanging or
// growing past its budgets, and keep every sheet within the grid's limits.
// The input is fed in two pieces, cut where its first byte says, as a
// stream arrives in chunks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "OdsSheet/OdsContentHandler.h"
#include "OdsSheet/OdsSheetError.h"
#include "Package/PackageError.h"
#include "Package/XmlStream.h"
#include "SheetSource/SheetSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tabulon;
  if (size == 0) return 0;
  const std::string_view xml(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t cut = xml.empty() ? 0 : data[0] % (xml.size() + 1);
  TOdsContentHandler handler;
  try {
    TXmlStream stream(handler, "content.xml");
    stream.Feed(xml.substr(0, cut));
    stream.Feed(xml.substr(cut), true);
  } catch (const EPackageError&) {
  } catch (const EOdsError&) {
  }
  for (const auto& sheet : handler.Sheets()) {
    if (sheet->LastRow > kMaxSheetRows || sheet->LastColumn > kMaxSheetColumns) std::abort();
    int32_t previous = 0;
    for (const TOdsRow& row : sheet->Rows) {
      if (row.Row <= previous || row.Row > kMaxSheetRows) std::abort();  // rows in order, inside the grid
      if (row.FirstCell + row.CellCount > sheet->Cells.size()) std::abort();
      previous = row.Row;
    }
    for (const TOdsCell& cell : sheet->Cells)
      if (cell.Column < 1 || cell.Count < 1 || int64_t{cell.Column} + cell.Count - 1 > kMaxSheetColumns ||
          cell.TextStart + cell.TextSize + cell.FormulaSize > sheet->Text.size())
        std::abort();
    for (const TSheetCellRange& merge : sheet->Merges)
      if (merge.Left < 1 || merge.Top < 1 || merge.Right > kMaxSheetColumns || merge.Bottom > kMaxSheetRows ||
          merge.Right < merge.Left || merge.Bottom < merge.Top)
        std::abort();
  }
  return 0;
}
