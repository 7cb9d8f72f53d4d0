// The number formats a spreadsheet names by id without storing their
// strings: ids 0-49 of the built-in table, shared by the .xls records and
// the styles part of an .xlsx package (which both leave ids below 164 to
// the reader).
#pragma once

#include <cstdint>
#include <string>

namespace tabulon {

struct TLocaleSettings;

// The built-in format string of ids 0-49 (empty for the others and for
// the ids the table leaves empty). Ids 14 and 22 follow `locale`.
std::u16string BuiltInFormat(uint16_t FormatId, const TLocaleSettings& locale);

}  // namespace tabulon
