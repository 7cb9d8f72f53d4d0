#include "app/WindowXlsIO.h"

#include "XlsAdapter/XlsSheetSource.h"
#include "gridio/WindowImport.h"

namespace tabulon {
namespace {

// The grid import as the window uses it: the first sheet, rows reported as
// they are imported.
class TWindowXlsIO : public TWorkbookImport {
 public:
  TWindowXlsIO(TCellGrid& grid, const TLocaleSettings& settings) : FXlsIO(NewWindowXlsIO(grid, XlsSheetOpener(settings))) {}

  void XLSImport(const std::string& fileName) override { FXlsIO->XLSImport(fileName); }

  void SetOnProgress(TImportProgress handler) override {
    if (!handler) {
      FXlsIO->SetOnProgress(nullptr);
      return;
    }
    FXlsIO->SetOnProgress([handler = std::move(handler)](TGridExcelIO&, int32_t, int32_t, int32_t row,
                                                         int32_t lastRow) { handler(row, lastRow); });
  }

 private:
  std::unique_ptr<TGridExcelIO> FXlsIO;
};

}  // namespace

std::unique_ptr<TWorkbookImport> MakeWindowImport(TCellGrid& grid, const TLocaleSettings& settings) {
  return std::make_unique<TWindowXlsIO>(grid, settings);
}

}  // namespace tabulon
