#include "app/WindowXlsIO.h"

#include <string_view>
#include <utility>

#include "XlsAdapter/XlsSheetSource.h"
#include "gridio/WindowImport.h"

namespace tabulon {
namespace {

// The grid import as the window uses it: the chosen sheet (the window's:
// the first), rows reported as they are imported.
class TWindowXlsIO : public TWorkbookImport {
 public:
  TWindowXlsIO(TCellGrid& grid, const TLocaleSettings& settings, TSheetChoice sheet)
      : FXlsIO(NewWindowXlsIO(grid, XlsSheetOpener(settings))), FSheet(std::move(sheet)) {}

  void XLSImport(const std::string& fileName) override {
    if (FSheet.Name)
      FXlsIO->XLSImport(fileName, std::u16string_view(*FSheet.Name));
    else if (FSheet.Number)
      FXlsIO->XLSImport(fileName, *FSheet.Number);
    else
      FXlsIO->XLSImport(fileName);
  }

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
  const TSheetChoice FSheet;
};

}  // namespace

std::unique_ptr<TWorkbookImport> MakeWindowImport(TCellGrid& grid, const TLocaleSettings& settings) {
  return MakeSheetImport(grid, settings, {});
}

std::unique_ptr<TWorkbookImport> MakeSheetImport(TCellGrid& grid, const TLocaleSettings& settings,
                                                 TSheetChoice sheet) {
  return std::make_unique<TWindowXlsIO>(grid, settings, std::move(sheet));
}

}  // namespace tabulon
