// Any bytes as a workbook stream: loaded as a whole workbook, then every
// cell, format, sheet setting and defined name is read back. Only the
// reader's own failures may come out.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "XlsAdapter/XlsCellFormats.h"
#include "XlsAdapter/biff/WorkbookFile.h"
#include "XlsAdapter/common/ExcelException.h"
#include "platform/MemorySource.h"
#include "platform/PictureNumberFormat.h"
#include "tests/support/CompoundBuilder.h"

namespace {

using namespace tabulon;

// Inputs up to 4 MB (run-all passes the same -max_len): a size fault, one
// small record that makes a large allocation, shows only when it repeats.
constexpr size_t kMaxInput = 4 << 20;

void ReadSheet(const TWorkbookGlobals& globals, const TXlsCellFormats& formats,
               const TWorkSheet& sheet) {
  const TCellList& cells = sheet.Cells().CellList();
  for (size_t i = 0; i < cells.CellCount(); ++i) {
    const TCellView cell = cells.Cell(i);
    if (cell.Column() > 255) continue;
    TRTFRunList runs;
    const TXlsCellValue value = cells.GetValueX2(cell.Row(), cell.Column(), &runs);
    globals.GetFormatList(value.XF);
    try {
      formats.Render(value);
    } catch (const ENumberFormatError&) {  // a picture over 224 characters
    }
    sheet.CellMergedBounds(cell.Row(), cell.Column());
  }
  for (size_t row = 0; row < sheet.Cells().RowList().Count(); ++row) {
    sheet.GetRowHeight(static_cast<int32_t>(row), true);
    sheet.GetRowFormat(static_cast<int32_t>(row));
  }
  for (int32_t i = 0; i < sheet.CellMergedListCount(); ++i) sheet.CellMergedList(i);
  sheet.GetColWidth(3, true);
  sheet.PageHeader();
  sheet.PageFooter();
  sheet.Margins();
  sheet.SheetZoom();
  sheet.CodeName();
  int32_t a = 0, b = 0;
  sheet.GetFrozenPanes(a, b);
  sheet.GetSplitWindow(a, b);
}

void ReadWorkbook(const TWorkbook& workbook) {
  const TWorkbookGlobals& globals = workbook.Globals();
  const TXlsCellFormats formats(globals);
  for (int32_t i = 0; i < globals.SheetCount(); ++i) globals.SheetName(i);
  for (size_t i = 0; i < workbook.SheetCount(); ++i) {
    if (workbook.IsWorksheet(i)) ReadSheet(globals, formats, workbook.GetWorkSheets(i));
  }
  for (const auto& name : globals.Names()) {
    name->Name();
    name->GetR1();
    name->GetC2();
    name->RefersToSheet(globals.References());
  }
  globals.XF().GetUsedColors(56, globals.Fonts());
  globals.ColorPalette(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const std::vector<uint8_t> file = testing::MakeWorkbookFile(std::vector<uint8_t>(data, data + size));
  try {
    TMemorySource source(file);
    const std::unique_ptr<TWorkbook> workbook = OpenWorkbook(source, UsEnglishLocaleSettings());
    ReadWorkbook(*workbook);
  } catch (const EExcelException&) {
  }
  return 0;
}
