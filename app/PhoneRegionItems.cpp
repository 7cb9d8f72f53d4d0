/*
 * Gives the fixed list of phone-region items and reads a region code back from an item or from
 * typed text. The reader trims spaces, tabs and no-break spaces, then accepts text only when it
 * starts with two ASCII letters standing alone, and returns them in capitals.
 */
#include "app/PhoneRegionItems.h"

namespace tabulon {
namespace {

bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00A0'; }

}  // namespace

std::vector<std::u16string> PhoneRegionItems() {
  // The empty first item is the choice of no region; PhoneRegionOfItem maps it to "".
  return {u"",
          u"AT - Austria",
          u"AU - Australia",
          u"BE - Belgium",
          u"BR - Brazil",
          u"CA - Canada",
          u"CH - Switzerland",
          u"DE - Germany",
          u"DK - Denmark",
          u"ES - Spain",
          u"FR - France",
          u"GB - United Kingdom",
          u"IE - Ireland",
          u"IN - India",
          u"IT - Italy",
          u"LU - Luxembourg",
          u"MA - Morocco",
          u"NL - Netherlands",
          u"PL - Poland",
          u"PT - Portugal",
          u"SE - Sweden",
          u"US - United States"};
}

std::optional<std::string> PhoneRegionOfItem(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::string();
  if (text.size() < 2 || !IsAsciiLetter(text[0]) || !IsAsciiLetter(text[1])) return std::nullopt;
  // Two letters, then nothing, or a blank or "-" before the country's name.
  if (text.size() > 2 && !IsBlank(text[2]) && text[2] != u'-') return std::nullopt;
  std::string code;
  // Only ASCII letters reach here, so subtracting the case offset from a lower-case one
  // capitalises it: "fr" gives "FR".
  for (const char16_t c : text.substr(0, 2)) code += static_cast<char>(c >= u'a' ? c - (u'a' - u'A') : c);
  return code;
}

}  // namespace tabulon
