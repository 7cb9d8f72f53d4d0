// Any bytes as a workbook file, imported as the window imports it: into a
// fresh grid through the import component set up as the window's (the
// function xls2vcf dump uses), drawings and pictures included. Only the
// system's own failures may come out: the reader's, and a number format
// too long to render.
//
// A sheet's used area reaches up to 65,536 x 256 cells, which this
// instrumented build takes minutes to import: past the fuzzer's time limit
// for one input. The run is cut short once the import has visited
// kCellBudget cells (told by its progress event after each row); loading,
// the pictures (placed before any cell) and the first cells are still
// exercised.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "XlsAdapter/XlsSheetSource.h"
#include "XlsAdapter/ExcelAdapter.h"
#include "XlsAdapter/common/ExcelException.h"
#include "gridio/CellGrid.h"
#include "gridio/WindowImport.h"
#include "platform/LocaleSettings.h"
#include "platform/PictureNumberFormat.h"
#include "tests/support/MemoryTemplateStore.h"

namespace {

using namespace tabulon;

// Inputs up to 4 MB (run-all passes the same -max_len), as the other
// targets that read whole files.
constexpr size_t kMaxInput = 4 << 20;

// About a second of cells in this build.
constexpr int64_t kCellBudget = 1 << 17;
struct TBudgetSpent {};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const TLocaleSettings settings = UsEnglishLocaleSettings();
  // The file reaches the import by its name, as the window's file does.
  testing::TMemoryTemplateStore store;
  store.Files["book.xls"] = std::vector<uint8_t>(data, data + size);
  TXLSAdapter adapter(settings);
  adapter.SetTemplateStore(&store);
  TCellGrid XlsGrid(settings);
  const std::unique_ptr<TGridExcelIO> XlsIO =
      NewWindowXlsIO(XlsGrid, XlsSheetOpener(settings, &adapter));
  XlsIO->SetOnProgress([&XlsGrid](TGridExcelIO&, int32_t, int32_t, int32_t row, int32_t) {
    if ((int64_t{row} + 1) * XlsGrid.ColCount() > kCellBudget) throw TBudgetSpent{};
  });
  try {
    XlsIO->XLSImport("book.xls");
  } catch (const EExcelException&) {
  } catch (const ENumberFormatError&) {
  } catch (const TBudgetSpent&) {
  }
  return 0;
}
