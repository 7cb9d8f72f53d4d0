// Protocol words (HTTP header names, .netrc keywords) are ASCII and
// compared without case whatever the user's locale: std::tolower would
// follow the process's locale.
#pragma once

#include <algorithm>
#include <string_view>

namespace tabulon::net {

inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool SameWithoutCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace tabulon::net
