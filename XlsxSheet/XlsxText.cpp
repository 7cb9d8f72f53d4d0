/*
 * Decodes the _xHHHH_ escapes in cell text into UTF-8. AppendUnescaped finds each "_x" and checks
 * that four hex digits and an underscore follow; AppendCodeUnit encodes the unit, and any other
 * text is copied unchanged.
 */
#include "XlsxSheet/XlsxText.h"

namespace tabulon::xlsx {
namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendCodeUnit(std::string& out, unsigned unit) {
  // A lone surrogate cannot be written in UTF-8: it shows as U+FFFD.
  if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;
  if (unit < 0x80) {
    out.push_back(static_cast<char>(unit));
  } else if (unit < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
    out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
    out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
  }
}

}  // namespace

void AppendUnescaped(std::string& out, std::string_view text) {
  size_t at = 0;
  while (true) {
    const size_t escape = text.find("_x", at);
    // An escape needs seven characters, so a "_x" nearer the end stops the scan and the rest is
    // copied whole.
    if (escape == std::string_view::npos || escape + 7 > text.size()) break;
    unsigned unit = 0;
    bool hex = text[escape + 6] == '_';
    for (size_t i = escape + 2; hex && i < escape + 6; ++i) {
      const int digit = Hex(text[i]);
      if (digit < 0) hex = false;
      unit = unit * 16 + static_cast<unsigned>(digit < 0 ? 0 : digit);
    }
    out.append(text.substr(at, escape - at));
    if (hex) {
      AppendCodeUnit(out, unit);
      // Scanning resumes past the closing underscore, so "_x005F_x0041_" gives "_" and then copies
      // "x0041_" untouched, that is "_x0041_".
      at = escape + 7;
    } else {
      out.append("_x");
      // Only the "_x" is skipped, so an escape starting inside the rejected text is still found.
      at = escape + 2;
    }
  }
  out.append(text.substr(at));
}

}  // namespace tabulon::xlsx
