#include "app/WindowXlsIO.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "app/SheetOpener.h"
#include "gridio/WindowImport.h"
#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

// The grid import as the window uses it: the chosen sheet (the window's:
// the first), rows reported as they are imported.
class TWindowXlsIO : public TWorkbookImport {
 public:
  // Files are opened by their content (app/SheetOpener.h): a workbook
  // with `settings`, text as the text choice says with the code page of
  // the user's locale.
  TWindowXlsIO(TCellGrid& grid, const TLocaleSettings& settings, TSheetChoice sheet)
      : FSettings(settings),
        FXlsIO(NewWindowXlsIO(grid, ContentSheetOpener(FSettings, {}, &FOpenedText))),
        FSheet(std::move(sheet)) {}
  TWindowXlsIO(const TWindowXlsIO&) = delete;
  TWindowXlsIO& operator=(const TWindowXlsIO&) = delete;

  void XLSImport(const std::string& fileName) override {
    if (FSheet.Name)
      FXlsIO->XLSImport(fileName, std::u16string_view(*FSheet.Name));
    else if (FSheet.Number)
      FXlsIO->XLSImport(fileName, *FSheet.Number);
    else
      FXlsIO->XLSImport(fileName);
    FImported = ImportedFile();
    if (FOpenedText) {
      FImported.Text = FOpenedText->Reading;
      FImported.Warnings = FOpenedText->Warnings;
    }
  }

  void SetSheetChoice(TSheetChoice sheet) override { FSheet = std::move(sheet); }
  void SetTextChoice(TTextChoice text) override {
    FXlsIO->SetOpener(ContentSheetOpener(FSettings, std::move(text), &FOpenedText));
  }
  void SetImportColumns(TImportColumns columns) override { FXlsIO->SetImportColumns(std::move(columns)); }
  void SetReadAhead(bool on) override { FXlsIO->SetReadAhead(on); }
  const TImportedFile& Imported() const override { return FImported; }

  void SetOnProgress(TImportProgress handler) override {
    if (!handler) {
      FXlsIO->SetOnProgress(nullptr);
      return;
    }
    FXlsIO->SetOnProgress([handler = std::move(handler)](TGridExcelIO&, int32_t, int32_t, int32_t row,
                                                         int32_t lastRow) { handler(row, lastRow); });
  }

 private:
  // The sheets of the file just imported and the one the choice named.
  TImportedFile ImportedFile() const {
    TImportedFile file;
    for (int32_t i = 0; i < FXlsIO->SheetNamesCount(); ++i) file.SheetNames.push_back(FXlsIO->SheetNames(i));
    file.Sheet = 1;
    if (FSheet.Name) {
      const std::u16string wanted = UnicodeUpper(*FSheet.Name);
      for (size_t i = 0; i < file.SheetNames.size(); ++i)
        if (UnicodeUpper(file.SheetNames[i]) == wanted) file.Sheet = static_cast<int32_t>(i + 1);
    } else if (FSheet.Number) {
      file.Sheet = std::max<int32_t>(*FSheet.Number, 1);
    }
    return file;
  }

  TLocaleSettings FSettings;
  // How the opener read the last file, when it was text.
  std::optional<TTextOpened> FOpenedText;
  std::unique_ptr<TGridExcelIO> FXlsIO;
  TSheetChoice FSheet;
  TImportedFile FImported;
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
