// Number-format rendering: the text the spreadsheet shows for a cell value
// and its number format ("#,##0.00", "mm/dd/yyyy", "[Red]0;(0)", "@"), the
// colour the format asks for, and whether it is a date or a time format.
// The locale settings are always given: the renderer never asks the
// process for them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "XlsAdapter/XlsFormatSections.h"
#include "XlsAdapter/XlsNumberSection.h"
#include "XlsAdapter/XlsRendering.h"
#include "XlsAdapter/common/XlsCellValue.h"
#include "platform/LocaleSettings.h"

namespace tabulon {

// A number format prepared for rendering: its sections split, their
// conditions and date-time codes read. Prepared once, it renders any number
// of values, from any number of threads.
class TXlsFormat {
 public:
  explicit TXlsFormat(std::u16string_view format);

  const std::u16string& Text() const { return FText; }
  // Renders `value`. `dates1904`: the workbook counts days from 1 January
  // 1904. Throws ENumberFormatError ("Number format too long") for a number
  // picture longer than 224 characters; never for a malformed format.
  TXlsRendering Render(const TCellVariant& value, bool dates1904,
                       const TLocaleSettings& settings) const;
  // The same; a text that shows as it is moves into the rendering instead
  // of being copied.
  TXlsRendering Render(TCellVariant&& value, bool dates1904, const TLocaleSettings& settings) const;

 private:
  void RenderNumber(double x, bool dates1904, const TLocaleSettings& settings,
                    TXlsRendering& result) const;

  std::u16string FText;
  // Empty, or "General" in any letter case: the general text of the value.
  bool FGeneral = false;
  TSectionLayout FLayout;
  // How each section prints a number: by the steps it was read into once,
  // or (for "[$-F800]" and "[$-F400]") by the locale's long date or time.
  enum TSectionKind : uint8_t { skPlan, skLongDate, skLongTime };
  std::array<TSectionKind, TFormatSections::kMaxSections> FKinds{};
  std::array<TNumberSectionPlan, TFormatSections::kMaxSections> FPlans;
};

// Renders `value` with `format` (prepared for this one rendering).
TXlsRendering XlsRenderValue(const TCellVariant& value, std::u16string_view format, bool dates1904,
                             const TLocaleSettings& settings);

// The rendered text; `color` is changed only when the format names a colour.
std::u16string XlsFormatValue(const TCellVariant& value, std::u16string_view format, bool dates1904,
                              int32_t& color, const TLocaleSettings& settings);

// Renders the number 10 with `format` and reports whether that printed date
// or time fields (the "[$-F800]" and "[$-F400]" tags count as such).
bool XlsFormatHasDateTime(std::u16string_view format, bool& hasDate, bool& hasTime,
                          const TLocaleSettings& settings);

}  // namespace tabulon
