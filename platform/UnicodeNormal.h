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

// The key under which file systems that ignore case and normalisation
// (Windows, macOS) see a name as the same: NFC after full Unicode case
// folding ("Ä", "a" + U+0308 and "ä" share one; so do "Strauß" and
// "STRAUSS"). Bytes that are not UTF-8 count as U+FFFD.
std::string CaseFoldedNfcUtf8(std::string_view utf8);

// How many of the leading bytes of the well-formed UTF-8 `utf8`, at most
// `maxBytes`, end on a boundary between grapheme clusters (UAX #29): the
// longest cut that splits neither a character nor a letter from its
// accents. 0 when the first cluster alone is longer than `maxBytes`.
size_t GraphemePrefixBytes(std::string_view utf8, size_t maxBytes);
// The longest cut of at most `maxBytes` that splits no character.
size_t CodePointPrefixBytes(std::string_view utf8, size_t maxBytes);

}  // namespace tabulon
