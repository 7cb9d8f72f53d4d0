#include "platform/LineBreaks.h"

#include <algorithm>

namespace tabulon {

bool HasLineBreak(std::u16string_view text) {
  // Both lie at or below CR: most characters cost one comparison.
  return std::ranges::any_of(text, [](char16_t c) { return c <= u'\r' && (c == u'\r' || c == u'\n'); });
}

std::u16string ReplaceLineBreaks(std::u16string_view text, std::u16string_view replacement) {
  // Most texts have no break at all: they are copied as they are.
  if (!HasLineBreak(text)) return std::u16string(text);
  std::u16string out;
  out.reserve(text.size() + (replacement.size() > 1 ? text.size() / 8 : 0));
  // The text between breaks is copied a run at a time.
  size_t run = 0;
  for (size_t i = 0; i < text.size();) {
    if (const size_t length = LineBreakAt(text, i)) {
      out.append(text.substr(run, i - run));
      out += replacement;
      i += length;
      run = i;
    } else {
      ++i;
    }
  }
  out.append(text.substr(run));
  return out;
}

}  // namespace tabulon
