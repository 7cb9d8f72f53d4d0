// The number formats of a workbook's cell formats, each distinct format
// string prepared once for the renderer, and whether it shows dates or
// times: found on first use of each cell format.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "XlsAdapter/XlsFormatValue.h"
#include "XlsxSheet/Styles.h"
#include "platform/LocaleSettings.h"

namespace tabulon::xlsx {

struct TPreparedFormat {
  explicit TPreparedFormat(std::u16string_view text) : Format(text) {}
  TXlsFormat Format;
  bool HasDate = false;
  bool HasTime = false;
};

class TXlsxCellFormats {
 public:
  TXlsxCellFormats(const TXlsxStyles& styles, const TLocaleSettings& settings);

  // The format of cell format `style`; null when the index is out of the
  // styles' range (the cell then shows nothing). Index 0 is the General
  // format when the styles part lists no cell format at all.
  const TPreparedFormat* Get(uint32_t style);
  // The format of built-in id `id` (a date cell without a date format).
  const TPreparedFormat& BuiltIn(uint32_t id);

 private:
  const TPreparedFormat& Prepare(const std::u16string& text);

  const TXlsxStyles& FStyles;
  const TLocaleSettings& FSettings;
  std::vector<const TPreparedFormat*> FByStyle;  // null until first use
  std::unordered_map<std::u16string, std::unique_ptr<TPreparedFormat>> FByText;
};

}  // namespace tabulon::xlsx
