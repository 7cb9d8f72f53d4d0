// Any bytes as a workbook file: once it loads, every picture of every
// worksheet is read as the access layer reads it (GetDrawingFromStream with
// its anchor and name) and made into the file a cell picture keeps, as far
// as the import would read a sheet's pictures (kMaxSheetPictureBytes). Only
// the reader's own failures may come out, and a picture's failures only
// end that picture.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "XlsAdapter/biff/WorkbookFile.h"
#include "XlsAdapter/common/ExcelException.h"
#include "XlsAdapter/PictureBytes.h"
#include "platform/LocaleSettings.h"
#include "platform/MemorySource.h"

namespace {

using namespace tabulon;

// Inputs up to 4 MB (run-all passes the same -max_len), as the other
// targets that read whole files.
constexpr size_t kMaxInput = 4 << 20;

// Adds what the picture took to `taken`.
void ReadPicture(const TWorkSheet& sheet, int32_t index, size_t& taken) {
  sheet.GetAnchor(index);
  sheet.GetDrawingRow(index);
  sheet.GetDrawingName(index);
  std::vector<uint8_t> bytes;
  try {
    const TXlsImgTypes kind = sheet.GetDrawingFromStream(index, bytes);
    taken += bytes.size() + PictureFileSizeBound(bytes, kind);
    if (taken <= kMaxSheetPictureBytes) PictureFileFromBlip(bytes, kind);
  } catch (const EExcelException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  std::unique_ptr<TWorkbook> workbook;
  try {
    TMemorySource source(std::span<const uint8_t>(data, size));
    workbook = OpenWorkbook(source, UsEnglishLocaleSettings());
  } catch (const EExcelException&) {
    return 0;
  }
  for (size_t i = 0; i < workbook->SheetCount(); ++i) {
    if (!workbook->IsWorksheet(i)) continue;
    const TWorkSheet& sheet = workbook->GetWorkSheets(i);
    size_t taken = 0;
    for (int32_t index = 0; index < sheet.DrawingCount() && taken <= kMaxSheetPictureBytes; ++index)
      ReadPicture(sheet, index, taken);
  }
  return 0;
}
