/*
 * Splits text into case-folded words without combining marks. The text goes to UTF-8 and is mapped
 * in one utf8proc pass. The result is then walked one code point at a time, runs of word
 * characters are gathered as UTF-8 bytes, and each finished run is converted back to UTF-16.
 */
#include "platform/FoldedWords.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <utf8proc.h>

#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

// Letters (Lu, Ll, Lt, Lm, Lo) and numbers (Nd, Nl, No) make up words, and every other category
// only separates: "Téléphone: 555-12" gives "telephone", "555" and "12".
bool IsWordCharacter(utf8proc_int32_t c) {
  switch (utf8proc_category(c)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO: return true;
    default: return false;
  }
}

// Compatibility decomposition (the ligature "ﬁ" as "fi"), case folding
// and the combining marks dropped, through utf8proc.
std::string Folded(std::u16string_view text) {
  const std::string utf8 = ToUtf8(text);
  utf8proc_uint8_t* folded = nullptr;
  const utf8proc_ssize_t size = utf8proc_map(
      reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()), static_cast<utf8proc_ssize_t>(utf8.size()),
      &folded,
      static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPAT | UTF8PROC_DECOMPOSE |
                                     UTF8PROC_CASEFOLD | UTF8PROC_STRIPMARK | UTF8PROC_IGNORE));
  // The owner is made before the size check, so utf8proc's buffer is freed on the failure path as
  // well.
  const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owner(folded, &std::free);
  // ToUtf8 gives valid UTF-8, so only a failed allocation ends up here.
  if (size < 0) throw std::bad_alloc();
  return std::string(reinterpret_cast<const char*>(folded), static_cast<size_t>(size));
}

}  // namespace

std::vector<std::u16string> FoldedWords(std::u16string_view text) {
  const std::string folded = Folded(text);
  std::vector<std::u16string> words;
  std::string word;
  const auto* at = reinterpret_cast<const utf8proc_uint8_t*>(folded.data());
  utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(folded.size());
  // Adds the word gathered so far only if it is non-empty, so consecutive separators produce no
  // empty words.
  const auto close = [&] {
    if (!word.empty()) words.push_back(FromUtf8(word));
    word.clear();
  };
  while (left > 0) {
    utf8proc_int32_t c = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(at, left, &c);
    if (length <= 0) break;  // not reached: utf8proc_map wrote valid UTF-8
    if (IsWordCharacter(c)) {
      word.append(reinterpret_cast<const char*>(at), static_cast<size_t>(length));
    } else {
      close();
    }
    at += length;
    left -= length;
  }
  // Keeps the last word when the text ends inside one.
  close();
  return words;
}

}  // namespace tabulon
