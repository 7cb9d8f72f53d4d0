// The parsers of an .xlsx package's parts must take any bytes without
// crashing, hanging or taking memory past their budgets: a worksheet,
// the shared strings, the styles, the workbook, a relationships part, a
// drawing and the notes of a sheet. The first byte chooses the parser (low 3 bits) and how the
// part is cut into pieces for the streaming parser (the rest: pieces of
// 1 to 32 bytes, or whole); the rest is the part.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>
#include <vector>

#include "Package/PackageError.h"
#include "Package/XmlStream.h"
#include "XlsxSheet/CellReference.h"
#include "XlsxSheet/Comments.h"
#include "XlsxSheet/Drawings.h"
#include "XlsxSheet/MergeIndex.h"
#include "XlsxSheet/Relationships.h"
#include "XlsxSheet/SharedStrings.h"
#include "XlsxSheet/Styles.h"
#include "XlsxSheet/WorkbookPart.h"
#include "XlsxSheet/WorksheetReader.h"

namespace {

using namespace tabulon;
using namespace tabulon::xlsx;

void Feed(TXmlHandler& handler, std::string_view xml, size_t piece) {
  TXmlStream stream(handler, "part.xml");
  if (piece == 0) {
    stream.Feed(xml, true);
    return;
  }
  for (size_t at = 0; at < xml.size(); at += piece) stream.Feed(xml.substr(at, piece));
  stream.Feed({}, true);
}

void Sheet(std::string_view xml, size_t piece) {
  TSheetData data;
  TWorksheetReader reader(data, "xl/worksheets/sheet1.xml", TSheetBudget{1 << 16, 1 << 20});
  Feed(reader, xml, piece);
  reader.Finish();
  // What the source reads back: every kept text and formula, the merges.
  size_t sum = 0;
  for (size_t i = 0; i < data.Cells.size(); ++i) {
    if (data.Cells[i].Type == ECellType::Text || data.Cells[i].Type == ECellType::Error)
      sum += data.TextAt(data.Cells[i].Value.Index).size();
    sum += data.FormulaOf(i).size();
  }
  const TMergeIndex merges(data.Merges, 1 << 16);
  for (const TStoredRow& row : data.Rows) sum += static_cast<size_t>(merges.At(static_cast<int32_t>(row.Row), 1).Left);
  if (sum == SIZE_MAX) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  const std::string_view xml(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t piece = (choice >> 3) == 0 ? 0 : std::min<size_t>(choice >> 3, 32);
  try {
    switch (choice & 7) {
      case 0:
        Sheet(xml, piece);
        break;
      case 1: {
        TSharedStrings strings;
        TSharedStringsParser parser(strings, "xl/sharedStrings.xml", TTextBudget{1 << 16, 1 << 20});
        Feed(parser, xml, piece);
        for (size_t i = 0; i <= strings.Count(); ++i) (void)strings.Get(i);
        break;
      }
      case 2:
        (void)TXlsxStyles::Parse("xl/styles.xml", xml);
        break;
      case 3:
        (void)TWorkbookPart::Parse("xl/workbook.xml", xml);
        break;
      case 4:
        (void)TRelationships::Parse("xl/worksheets/sheet1.xml", "xl/worksheets/_rels/sheet1.xml.rels", xml);
        break;
      case 5:
        (void)ParseDrawing("xl/drawings/drawing1.xml", xml, 1024);
        break;
      case 6: {
        std::vector<TCellNote> notes;
        TCommentsParser parser(notes, "xl/comments1.xml", TTextBudget{1 << 12, 1 << 20});
        Feed(parser, xml, piece);
        SortNotes(notes);
        break;
      }
      default:
        (void)ParseRangeReference(xml);
        (void)ParseIsoDateTime(xml);
        break;
    }
  } catch (const EPackageError&) {
    // A refusal with a message is the sound answer to a bad part.
  }
  return 0;
}
