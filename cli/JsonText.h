// JSON text written piece by piece into a buffer, spelled as
// nlohmann::json's dump() spells it, for output too long to build as a
// document first.
#pragma once

#include <string>
#include <string_view>

namespace tabulon::cli {

// A string in double quotes: '"', '\' and the control characters escaped
// ("\n", "\u001f"), everything else as its UTF-8 bytes. Lone surrogates
// become U+FFFD.
void AppendJsonString(std::string& out, std::u16string_view text);

// A number. JSON has no spelling for a NaN or an infinity, which a NUMBER
// record can hold: they are written as NaN, Infinity and -Infinity, as
// Python's json module writes and reads them, rather than as a null that
// would lose the value.
void AppendJsonNumber(std::string& out, double value);

}  // namespace tabulon::cli
