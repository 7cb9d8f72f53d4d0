// A loaded workbook is read-only: any number of readers may share it. Two
// threads read every cell's value and format of every sheet of real
// workbooks at once and see what one reader sees alone. The ThreadSanitizer
// build (make tsan, run by make test) reports any read that changes the
// workbook as a race.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "XlsAdapter/XlsCellFormats.h"
#include "XlsAdapter/biff/WorkbookFile.h"
#include "platform/LocaleSettings.h"
#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

std::string Fixture(const char* name) {
  return std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/workbooks/" + name;
}

std::string Text(const TCellVariant& value) {
  if (const auto* text = std::get_if<std::u16string>(&value)) return ToUtf8(*text);
  if (const auto* number = std::get_if<double>(&value)) return std::to_string(*number);
  if (const auto* boolean = std::get_if<bool>(&value)) return *boolean ? "TRUE" : "FALSE";
  return "";
}

// Everything a reader of the grid import's kind asks of the workbook, as
// text: per cell its value, runs, XF, format string, rendering and merged
// bounds, per row and column their settings, per picture its anchor, name
// and bytes, per note its text.
std::vector<std::string> ReadEverything(const TWorkbook& workbook, const TXlsCellFormats& formats) {
  std::vector<std::string> out;
  const TWorkbookGlobals& globals = workbook.Globals();
  for (size_t s = 0; s < workbook.SheetCount(); ++s) {
    if (!workbook.IsWorksheet(s)) continue;
    const TWorkSheet& sheet = workbook.GetWorkSheets(s);
    const TCellList& cells = sheet.Cells().CellList();
    for (size_t row = 0; row < std::max(cells.Count(), sheet.Cells().RowList().Count()); ++row) {
      const auto r = static_cast<int32_t>(row);
      out.push_back(std::to_string(sheet.GetRowHeight(r)) + ' ' + std::to_string(sheet.GetRowFormat(r)));
      for (int32_t col = 0; col <= 255; ++col) {
        TRTFRunList runs;
        const TXlsCellValue value = cells.GetValueX2(r, col, &runs);
        if (value.XF < 0) continue;
        const TZylFormat format = globals.GetFormatList(value.XF);
        const TXlsRendering shown = formats.Render(value);
        const TXlsCellRange merged = sheet.CellMergedBounds(r, col);
        out.push_back(std::to_string(row) + ',' + std::to_string(col) + ' ' + Text(value.Value) + ' ' +
                      std::to_string(runs.size()) + ' ' + std::to_string(value.XF) + ' ' +
                      ToUtf8(format.Format) + ' ' + ToUtf8(format.Font.Name) + ' ' +
                      ToUtf8(shown.Text) + ' ' + std::to_string(merged.Right));
      }
    }
    for (int32_t col = 0; col <= 255; ++col) {
      out.push_back(std::to_string(sheet.GetColWidth(col)) + ' ' + std::to_string(sheet.GetColFormat(col)));
    }
    for (int32_t i = 0; i < sheet.DrawingCount(); ++i) {
      std::vector<uint8_t> bytes;
      const TXlsImgTypes kind = sheet.GetDrawingFromStream(i, bytes);
      const TClientAnchor anchor = sheet.GetAnchor(i);
      out.push_back(std::to_string(kind) + ' ' + std::to_string(anchor.Col1) + ',' +
                    std::to_string(anchor.Row2) + ' ' + ToUtf8(sheet.GetDrawingName(i)) + ' ' +
                    std::string(bytes.begin(), bytes.end()));
    }
    for (const auto& [row, notes] : sheet.Notes()) {
      for (const auto& note : notes) out.push_back(std::to_string(row) + ' ' + ToUtf8(note->Text()));
    }
  }
  return out;
}

TEST(ConcurrentRead, TwoReadersOfOneWorkbookSeeWhatOneSees) {
  for (const char* name : {"calc-formulas.xls", "xlwt-cells.xls", "xlwt-long-sst.xls", "xlwt-1904.xls",
                           "calc-pictures.xls"}) {
    const auto workbook = OpenWorkbookFile(Fixture(name), UsEnglishLocaleSettings());
    const TXlsCellFormats formats(workbook->Globals());
    std::vector<std::string> first, second;
    std::thread a([&] { first = ReadEverything(*workbook, formats); });
    std::thread b([&] { second = ReadEverything(*workbook, formats); });
    a.join();
    b.join();
    const std::vector<std::string> alone = ReadEverything(*workbook, formats);
    EXPECT_GT(alone.size(), 256u) << name;
    EXPECT_EQ(first, alone) << name;
    EXPECT_EQ(second, alone) << name;
  }
}

}  // namespace
}  // namespace tabulon
