// Line breaks in text, whichever system wrote them: CR LF (Windows), a lone
// LF (Unix) and a lone CR (old Mac OS) each count as one break. Cells,
// combo items and vCard values all come with any of the three, and each
// consumer writes breaks its own way: CR LF in the grid, one blank on a
// one-line vCard property, the two characters backslash and n in a list.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tabulon {

// The length of the line break that starts at text[i]: 2 for CR LF, 1 for a
// lone CR or LF, 0 when text[i] starts none or i is past the end. For loops
// that do more than replace breaks in one pass.
constexpr size_t LineBreakAt(std::u16string_view text, size_t i) {
  if (i >= text.size()) return 0;
  if (text[i] == u'\n') return 1;
  if (text[i] != u'\r') return 0;
  return i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
}

// Whether `text` holds a CR or an LF.
bool HasLineBreak(std::u16string_view text);

// `text` with every line break (CR LF, a lone CR, a lone LF) replaced by
// `replacement`: "a\r\nb\rc\nd" with u" " gives "a b c d"; "\n\r" is two
// breaks.
std::u16string ReplaceLineBreaks(std::u16string_view text, std::u16string_view replacement);

}  // namespace tabulon
