/*
 * Appends JSON text to a caller's buffer. A string is turned into UTF-8 first and then escaped
 * byte by byte. A finite number is spelled by a one-value nlohmann::json document; NaN and the
 * infinities get fixed words.
 */
#include "cli/JsonText.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/TextEncoding.h"

namespace tabulon::cli {

void AppendJsonString(std::string& out, std::u16string_view text) {
  const std::string utf8 = ToUtf8(text);
  out += '"';
  // Escaping byte by byte cannot split a character: every byte of a multi-byte UTF-8 sequence is
  // 0x80 or above, so none equals a quote, a backslash or a control character.
  for (const char c : utf8) {
    switch (c) {
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (static_cast<unsigned char>(c) <= 0x1F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void AppendJsonNumber(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "NaN";
  } else if (std::isinf(value)) {
    out += value > 0 ? "Infinity" : "-Infinity";
  } else {
    out += nlohmann::json(value).dump();
  }
}

}  // namespace tabulon::cli
