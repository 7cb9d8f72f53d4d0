/*
 * Maps each XF index of a workbook to a prepared number format, keeping one TXlsFormat per
 * distinct format string. The constructor fills the table once; Format looks an index up and
 * Render passes a cell's value to that format with the workbook's date system and locale settings.
 */
#include "XlsAdapter/XlsCellFormats.h"

#include <map>
#include <string>

namespace tabulon {

TXlsCellFormats::TXlsCellFormats(const TWorkbookGlobals& globals)
    : FSettings(globals.LocaleSettings()), FDates1904(globals.Is1904()) {
  FFormats.emplace_back(u"");
  std::map<std::u16string, uint32_t> known{{u"", 0}};
  const size_t count = globals.XF().Count();
  FByXF.reserve(count);
  for (size_t xf = 0; xf < count; ++xf) {
    const std::u16string text = globals.GetFormatString(static_cast<int32_t>(xf));
    // try_emplace keeps the first position for a repeated string, so XFs with the same text share
    // one prepared format, and "" always maps to position 0.
    const auto [it, added] = known.try_emplace(text, static_cast<uint32_t>(FFormats.size()));
    if (added) FFormats.emplace_back(text);
    FByXF.push_back(it->second);
  }
}

const TXlsFormat& TXlsCellFormats::Format(int32_t xf) const {
  if (FByXF.empty()) return FFormats.front();
  if (xf < 0 || static_cast<size_t>(xf) >= FByXF.size()) xf = 0;
  return FFormats[FByXF[static_cast<size_t>(xf)]];
}

TXlsRendering TXlsCellFormats::Render(const TXlsCellValue& value) const {
  return Format(value.XF).Render(value.Value, FDates1904, FSettings);
}

}  // namespace tabulon
