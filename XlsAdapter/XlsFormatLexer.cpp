/*
 * Reads the small pieces of a format section that number and text rendering share. These are the
 * leading colour name, "[$...]" currency tags, elapsed-time brackets, other brackets, and literal
 * characters. It also holds two ASCII-only case helpers that the date-code and section code use.
 * Every reader is tried at a position and reports whether it consumed anything, so callers can try
 * them in turn.
 */
#include "XlsAdapter/XlsFormatLexer.h"

#include <array>

namespace tabulon {
namespace {

struct NamedColor {
  std::u16string_view Name;
  int32_t Color;
};

// Looked up by exact, case-sensitive name at ReadColorTag, so "[red]" is no colour tag; values are
// 0x00BBGGRR, hence "Red" is 0x0000FF.
constexpr std::array<NamedColor, 8> kColors = {{
    {u"Black", 0x000000},
    {u"Cyan", 0xFFFF00},
    {u"Blue", 0xFF0000},
    {u"Green", 0x008000},
    {u"Magenta", 0xFF00FF},
    {u"Red", 0x0000FF},
    {u"White", 0xFFFFFF},
    {u"Yellow", 0x00FFFF},
}};

constexpr std::u16string_view kLiteralSet = u" !$&'()<=>^{}~\u00B4";

// Currency signs outside the ranges ¢-¥ and U+20A0-U+20CF.
constexpr std::u16string_view kOtherCurrencySigns =
    u"\u058F\u060B\u09F2\u09F3\u0AF1\u0BF9\u0E3F\u17DB\uFDFC\uFE69\uFF04\uFFE0\uFFE1\uFFE5\uFFE6";

// Currency signs print as themselves like "$": "£#,##0.00", "#,##0.00 €".
bool IsCurrencySign(char16_t c) {
  if (c < 0x00A2) return false;  // "$" is in the literal set
  return c <= 0x00A5 || (c >= 0x20A0 && c <= 0x20CF) || kOtherCurrencySigns.find(c) != std::u16string_view::npos;
}

size_t AfterClosingBracket(std::u16string_view section, size_t pos) {
  const size_t close = section.find(u']', pos);
  return close == std::u16string_view::npos ? section.size() : close + 1;
}

}  // namespace

// Only a to z shift by 32; accented and other non-ASCII letters come back unchanged.
char16_t AsciiUpperChar(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool ContainsNoCase(std::u16string_view text, std::u16string_view upperNeedle) {
  if (upperNeedle.size() > text.size()) return false;
  // Tries every start position and compares letter by letter, e.g. "General" against "GENERAL"
  // matches at i = 0.
  for (size_t i = 0; i + upperNeedle.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < upperNeedle.size() && AsciiUpperChar(text[i + k]) == upperNeedle[k]) ++k;
    if (k == upperNeedle.size()) return true;
  }
  return false;
}

bool ReadColorTag(std::u16string_view section, size_t& pos, int32_t& color) {
  // A colour tag counts only when the section starts with it, so a second bracket such as "[Red]"
  // after "[<0]" is not read here.
  if (pos != 0 || !section.starts_with(u'[')) return false;
  const size_t close = section.find(u']');
  if (close == std::u16string_view::npos) return false;
  const std::u16string_view name = section.substr(1, close - 1);
  for (const NamedColor& c : kColors) {
    if (c.Name == name) {
      color = c.Color;
      pos = close + 1;
      return true;
    }
  }
  return false;
}

bool ReadCurrencyTag(std::u16string_view section, size_t& pos, std::u16string& out) {
  if (!section.substr(pos).starts_with(u"[$")) return false;
  const size_t textStart = pos + 2;
  // With neither "-" nor "]" after "[$", npos is clamped to the size, so "[$USD" appends "USD" and
  // moves pos to the end. "[$€-407]0" at 0 appends "€" and moves pos to 8.
  const size_t textEnd = std::min(section.find_first_of(u"-]", textStart), section.size());
  out += section.substr(textStart, textEnd - textStart);
  pos = AfterClosingBracket(section, textStart);
  return true;
}

bool ReadElapsedBracket(std::u16string_view section, size_t& pos, char16_t& letter, size_t& letters) {
  // At least one letter must follow "["; a mix such as "[hm]" or an unclosed "[hh" fails and
  // leaves pos unchanged.
  if (pos + 1 >= section.size() || section[pos] != u'[') return false;
  const char16_t first = AsciiUpperChar(section[pos + 1]);
  if (first != u'H' && first != u'M' && first != u'S') return false;
  size_t end = pos + 2;
  while (end < section.size() && AsciiUpperChar(section[end]) == first) ++end;
  if (end >= section.size() || section[end] != u']') return false;
  letter = first;
  // "[hh]" at pos 0 stops with end at 3, giving 2 letters and pos 4.
  letters = end - pos - 1;
  pos = end + 1;
  return true;
}

bool SkipBracket(std::u16string_view section, size_t& pos) {
  // Currency tags are refused here so that ReadCurrencyTag prints their text instead of skipping
  // it.
  if (pos >= section.size() || section[pos] != u'[' || section.substr(pos).starts_with(u"[$")) return false;
  pos = AfterClosingBracket(section, pos);
  return true;
}

bool ReadLiteral(std::u16string_view section, size_t& pos, std::u16string& out) {
  if (pos >= section.size()) return false;
  const char16_t c = section[pos];
  const bool hasNext = pos + 1 < section.size();
  if (kLiteralSet.find(c) != std::u16string_view::npos || IsCurrencySign(c)) {
    out += c;
    ++pos;
  } else if (c == u'\\' || c == u'*') {
    if (hasNext) out += section[pos + 1];
    pos += hasNext ? 2 : 1;
  } else if (c == u'_') {
    if (hasNext) out += u' ';
    pos += hasNext ? 2 : 1;
  } else if (c == u'"') {
    // An unclosed quote takes the rest of the section as text, and pos is clamped to the size.
    const size_t close = std::min(section.find(u'"', pos + 1), section.size());
    out += section.substr(pos + 1, close - pos - 1);
    pos = std::min(close + 1, section.size());
  } else {
    return false;
  }
  return true;
}

}  // namespace tabulon
