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

#include "XlsAdapter/XlsDateCodes.h"
#include "XlsAdapter/XlsFormatSections.h"
#include "XlsAdapter/common/XlsCellValue.h"
#include "platform/LocaleSettings.h"

namespace tabulon {

// The most characters a cell holds. Rendering stops adding to a text once it
// holds this many, so that a format cannot blow a cell up ("@@@@..." of a
// long text, thousands of "c" date elements).
constexpr size_t kMaxCellTextLength = 32767;

struct TXlsRendering {
  std::u16string Text;
  std::optional<int32_t> Color;  // 0x00BBGGRR, when the format names one
  bool HasDate = false;          // the rendering printed date fields
  bool HasTime = false;          // ... or time fields
};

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

 private:
  void RenderNumber(double x, bool dates1904, const TLocaleSettings& settings,
                    TXlsRendering& result) const;

  std::u16string FText;
  // Empty, or "General" in any letter case: the general text of the value.
  bool FGeneral = false;
  TSectionLayout FLayout;
  std::array<TDateCodes, TFormatSections::kMaxSections> FDateCodes;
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
