/*
 * Helpers for parsing package XML parts. ParseXmlPart feeds a whole part at once through a
 * markup-compatibility filter to the given handler. The attribute lookups match by local name,
 * either with no namespace or in the relationships namespace. The number and boolean parsers read
 * attribute text in XML Schema form, trimmed of XML whitespace, and return none for any text they
 * cannot take whole.
 */
#include "XlsxSheet/XmlPart.h"

#include <charconv>
#include <cmath>

#include "XlsxSheet/MarkupCompatibility.h"
#include "XlsxSheet/XlsxNames.h"

namespace tabulon::xlsx {

void ParseXmlPart(TXmlHandler& handler, const std::string& partName, std::string_view xml) {
  TMarkupCompatibility filter(handler);
  // The stream drives the filter, which resolves compatibility wrappers before events reach
  // `handler`; the true passed to Feed marks this text as the last.
  TXmlStream stream(filter, partName);
  stream.Feed(xml, true);
}

std::optional<std::string_view> Attribute(const TXmlAttribute* attributes, size_t count, std::string_view local) {
  // Only attributes with no namespace match, so a prefixed attribute with the same local name is
  // ignored; the first match wins.
  for (size_t i = 0; i < count; ++i)
    if (attributes[i].Name.Namespace.empty() && attributes[i].Name.Local == local) return attributes[i].Value;
  return std::nullopt;
}

std::optional<std::string_view> RelationshipAttribute(const TXmlAttribute* attributes, size_t count,
                                                       std::string_view local) {
  for (size_t i = 0; i < count; ++i)
    if (IsRelationshipsNs(attributes[i].Name.Namespace) && attributes[i].Name.Local == local)
      return attributes[i].Value;
  return std::nullopt;
}

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<int64_t> ParseInteger(std::string_view text) {
  text = Trimmed(text);
  // from_chars refuses a leading '+', so it is stripped first. The whole trimmed text must then be
  // consumed: "12a" and an empty text both give none.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> ParseDouble(std::string_view text) {
  text = Trimmed(text);
  // The schema's infinity spellings are mapped here, before from_chars is tried.
  if (text == "INF") return HUGE_VAL;
  if (text == "-INF") return -HUGE_VAL;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  // from_chars reads the C locale's form whatever the process's locale.
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (text.empty() || end != text.data() + text.size()) return std::nullopt;
  // A value outside double's range gives none rather than an infinity or zero, and NaN is refused
  // as well.
  if (error == std::errc::result_out_of_range) return std::nullopt;
  if (error != std::errc() || std::isnan(value)) return std::nullopt;
  return value;
}

std::optional<bool> ParseBoolean(std::string_view text) {
  text = Trimmed(text);
  // Only the four lexical forms of a schema boolean are taken, after trimming, so "TRUE" or "yes"
  // give none.
  if (text == "1" || text == "true") return true;
  if (text == "0" || text == "false") return false;
  return std::nullopt;
}

}  // namespace tabulon::xlsx
