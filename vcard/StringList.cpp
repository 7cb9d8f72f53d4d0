/*
 * Keeps a list of UTF-16 lines and converts it to and from two texts: lines each ended by CR LF,
 * and a comma-separated list that double-quotes entries holding a blank, comma or double quote.
 * SetText and SetCommaText replace every line; Text and CommaText read them back.
 */
#include "vcard/StringList.h"

#include <algorithm>

#include "platform/LineBreaks.h"
#include "vcard/Errors.h"

namespace tabulon {

const std::u16string& TStringList::Strings(int index) const {
  // A negative or too large index goes to ThrowListIndexError instead of reaching the vector.
  if (index < 0 || index >= Count()) ThrowListIndexError(index);
  return FLines[index];
}

std::u16string TStringList::Text() const {
  std::u16string text;
  for (const auto& line : FLines) {
    text += line;
    // The last line gets a CR LF too: {"a","b"} gives "a\r\nb\r\n".
    text += u"\r\n";
  }
  return text;
}

void TStringList::SetText(std::u16string_view text) {
  FLines.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string_view::npos) {
      FLines.emplace_back(text.substr(start));
      break;
    }
    FLines.emplace_back(text.substr(start, end - start));
    // Skips the whole break, so CR LF ends one line, not two; a break at the text's end adds no
    // empty line.
    start = end + LineBreakAt(text, end);
  }
}

std::u16string TStringList::CommaText() const {
  std::u16string text;
  for (size_t i = 0; i < FLines.size(); ++i) {
    if (i > 0) text += u',';
    const std::u16string& line = FLines[i];
    if (line.find_first_of(u" ,\"") == std::u16string::npos) {
      text += line;
      continue;
    }
    text += u'"';
    for (char16_t c : line) {
      // A double quote inside is doubled: a"b is written "a""b".
      if (c == u'"') text += u'"';
      text += c;
    }
    text += u'"';
  }
  return text;
}

void TStringList::SetCommaText(std::u16string_view text) {
  FLines.clear();
  if (text.empty()) return;
  size_t pos = 0;
  for (;;) {
    while (pos < text.size() && text[pos] == u' ') ++pos;
    std::u16string entry;
    if (pos < text.size() && text[pos] == u'"') {
      ++pos;
      while (pos < text.size()) {
        if (text[pos] == u'"') {
          if (pos + 1 < text.size() && text[pos + 1] == u'"') {
            entry += u'"';
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        entry += text[pos++];
      }
      // Anything between the closing quote and the next comma belongs to
      // the entry too.
      const size_t comma = std::min(text.find(u',', pos), text.size());
      entry += text.substr(pos, comma - pos);
      pos = comma;
    } else {
      const size_t comma = std::min(text.find(u',', pos), text.size());
      entry = text.substr(pos, comma - pos);
      pos = comma;
    }
    while (!entry.empty() && entry.back() == u' ') entry.pop_back();
    FLines.push_back(std::move(entry));
    // A trailing comma still yields an empty last entry: "a," gives "a" and "".
    if (pos >= text.size()) break;
    ++pos;  // the comma
  }
}

}  // namespace tabulon
