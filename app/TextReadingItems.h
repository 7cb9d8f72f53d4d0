// The items the window offers for reading a text file again: encodings by
// the names the import knows them by, delimiters by name.
#pragma once

#include <string>
#include <vector>

namespace tabulon {

// The encodings offered, `current` among them: added after the usual ones
// when it is none of them (a locale's code page, say).
std::vector<std::string> EncodingItems(const std::string& current);

struct TDelimiterItem {
  char16_t Delimiter;
  std::u16string Name;  // "Comma", "Tab"...
};

// Comma, semicolon, tab and bar, and `current` after them when it is
// another (named by a "sep=" line), shown between quotes.
std::vector<TDelimiterItem> DelimiterItems(char16_t current);

}  // namespace tabulon
