#include "XlsAdapter/biff/WorkbookFile.h"

#include "XlsAdapter/ole2/Ole2File.h"
#include "platform/FileSource.h"

namespace tabulon {

void SelectWorkbookStream(TOle2File& aContainer) {
  // BIFF8 lives in the stream "Workbook". Some writers put it in "Book", the
  // name BIFF5 uses; that stream is taken when there is no "Workbook", and
  // the load's BOF check refuses it when it holds BIFF5 records.
  aContainer.SelectStream(aContainer.FindDir(u"Workbook") ? u"Workbook" : u"Book");
}

std::unique_ptr<TWorkbook> OpenWorkbook(TByteSource& aSource, const TLocaleSettings& settings) {
  TOle2File container(aSource);
  SelectWorkbookStream(container);
  auto workbook = std::make_unique<TWorkbook>(settings);
  workbook->LoadFromStream(container);
  return workbook;
}

std::unique_ptr<TWorkbook> OpenWorkbookFile(const std::string& aFileName,
                                            const TLocaleSettings& settings) {
  TFileSource source(aFileName);
  return OpenWorkbook(source, settings);
}

}  // namespace tabulon
