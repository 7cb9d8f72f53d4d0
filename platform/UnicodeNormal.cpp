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

}  // namespace tabulon
