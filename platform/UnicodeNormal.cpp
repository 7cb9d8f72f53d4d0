#include "platform/UnicodeNormal.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <utf8proc.h>

#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

// Below U+0300 every character is its own NFC and none combines with the
// one before it, so such a text is already normalised (most cells are).
bool BelowCombiningMarks(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x300; });
}

}  // namespace

void AppendNfcUtf8(std::string& out, std::u16string_view text) {
  if (BelowCombiningMarks(text)) {
    AppendUtf8(out, text);
    return;
  }
  const std::string utf8 = ToUtf8(text);
  utf8proc_uint8_t* composed = nullptr;
  const utf8proc_ssize_t size =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
                   static_cast<utf8proc_ssize_t>(utf8.size()), &composed,
                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owner(composed, &std::free);
  // ToUtf8 gives valid UTF-8, so only a failed allocation ends up here.
  if (size < 0) throw std::bad_alloc();
  out.append(reinterpret_cast<const char*>(composed), static_cast<size_t>(size));
}

std::string NfcUtf8(std::u16string_view text) {
  std::string out;
  AppendNfcUtf8(out, text);
  return out;
}

std::string CaseFoldedNfcUtf8(std::string_view utf8) {
  const std::string valid = IsValidUtf8(utf8) ? std::string(utf8) : ToUtf8(FromUtf8(utf8));
  utf8proc_uint8_t* folded = nullptr;
  const utf8proc_ssize_t size =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(valid.data()),
                   static_cast<utf8proc_ssize_t>(valid.size()), &folded,
                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD));
  const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owner(folded, &std::free);
  if (size < 0) throw std::bad_alloc();  // the text is valid UTF-8
  return std::string(reinterpret_cast<const char*>(folded), static_cast<size_t>(size));
}

size_t GraphemePrefixBytes(std::string_view utf8, size_t maxBytes) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
  const auto size = static_cast<utf8proc_ssize_t>(utf8.size());
  utf8proc_int32_t state = 0;
  utf8proc_int32_t previous = -1;
  size_t cut = 0;
  for (utf8proc_ssize_t at = 0; at < size;) {
    utf8proc_int32_t c = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(bytes + at, size - at, &c);
    if (length <= 0) break;  // not UTF-8: cut before it
    if (previous >= 0 && utf8proc_grapheme_break_stateful(previous, c, &state)) {
      cut = static_cast<size_t>(at);
    }
    if (static_cast<size_t>(at + length) > maxBytes) return cut;
    previous = c;
    at += length;
  }
  return utf8.size();
}

size_t CodePointPrefixBytes(std::string_view utf8, size_t maxBytes) {
  if (utf8.size() <= maxBytes) return utf8.size();
  size_t cut = maxBytes;
  // Back over continuation bytes (10xxxxxx) to the start of a character.
  while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

}  // namespace tabulon
