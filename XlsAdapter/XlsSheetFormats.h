// The cell formats a sheet source over a TExcelFile uses, each XF index
// resolved with GetFormatList and its number format prepared once, however
// many cells share it.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "XlsAdapter/ExcelFile.h"
#include "XlsAdapter/XlsFormatValue.h"
#include "platform/LocaleSettings.h"

namespace tabulon {

struct TXlsSheetFormat {
  explicit TXlsSheetFormat(TZylFormat zyl) : Zyl(std::move(zyl)), Number(Zyl.Format) {}

  TZylFormat Zyl;
  // The number format, prepared for rendering.
  TXlsFormat Number;
  // Whether the number format shows dates and times (XlsFormatHasDateTime),
  // found on first use.
  bool DateTimeKnown = false;
  bool HasDate = false;
  bool HasTime = false;
};

class TXlsSheetFormats {
 public:
  TXlsSheetFormats(const TExcelFile& file, const TLocaleSettings& settings)
      : FFile(file), FSettings(settings) {}

  // The format of XF index `xf` as GetFormatList gives it.
  const TXlsSheetFormat& Get(int32_t xf);
  // The same with HasDate and HasTime filled in.
  const TXlsSheetFormat& GetWithDateTime(int32_t xf);

 private:
  TXlsSheetFormat& Find(int32_t xf);

  const TExcelFile& FFile;
  const TLocaleSettings& FSettings;
  // By index for the file's XF numbers (16 bits), by map for anything else.
  std::vector<std::unique_ptr<TXlsSheetFormat>> FByIndex;
  std::unordered_map<int32_t, std::unique_ptr<TXlsSheetFormat>> FOthers;
};

}  // namespace tabulon
