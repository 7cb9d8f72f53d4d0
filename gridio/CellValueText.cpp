/*
 * Picks the display text by kind: empty for text, the locale's short-date or long-time pattern for
 * dates and times, and the general number text otherwise.
 */
#include "gridio/CellValueText.h"

#include "platform/DateTimePattern.h"
#include "platform/GeneralNumberText.h"

namespace tabulon {

std::u16string CellValueText(TCellValueKind kind, double value, const TLocaleSettings& settings) {
  std::u16string text;
  switch (kind) {
    case vkText:
      return text;
    case vkDate:
      if (TryFormatDateTimePattern(settings.ShortDateFormat, value, settings, text)) return text;
      break;
    case vkTime:
      if (TryFormatDateTimePattern(settings.LongTimeFormat, value, settings, text)) return text;
      break;
    case vkInteger:
    case vkFloat:
      break;
  }
  // Also reached when a date or time pattern fails to format the value.
  return GeneralNumberText(value, settings);
}

}  // namespace tabulon
