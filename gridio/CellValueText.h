// What a typed cell of the table holds, and the text it shows.
#pragma once

#include <cstdint>
#include <string>

#include "platform/LocaleSettings.h"

namespace tabulon {

// vkText is a cell written as text (or never written); the others hold a
// number: an integer, a float, or a day number (days since 30 December
// 1899, the time of day as the fraction) shown as a date or as a time.
enum TCellValueKind : uint8_t { vkText, vkInteger, vkFloat, vkDate, vkTime };

// The text a user sees for a number of that kind: the general number text
// for an integer or a float, the locale's short date for a date and its
// long time for a time. A day number no date can show (outside the years
// 1-9999, not a number) shows as a general number. Empty for vkText.
std::u16string CellValueText(TCellValueKind kind, double value, const TLocaleSettings& settings);

}  // namespace tabulon
