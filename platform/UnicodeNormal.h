// Unicode normalisation (UAX #15), through utf8proc: texts that a reader
// shows alike ("é" as one character or as "e" and a combining accent) get
// the same bytes, so they can be compared and hashed.
#pragma once

#include <string>
#include <string_view>

namespace tabulon {

// The text in Normalization Form C, as UTF-8, appended to `out`. A lone
// surrogate becomes U+FFFD first, as in ToUtf8.
void AppendNfcUtf8(std::string& out, std::u16string_view text);
std::string NfcUtf8(std::u16string_view text);

}  // namespace tabulon
