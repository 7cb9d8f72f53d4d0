// Small helpers over TXmlStream for the readers of the package's parts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "Package/XmlStream.h"

namespace tabulon::xlsx {

// Parses a part held whole in memory, its markup-compatibility wrappers
// resolved (TMarkupCompatibility).
void ParseXmlPart(TXmlHandler& handler, const std::string& partName, std::string_view xml);

// The value of the attribute of that local name in no namespace, none
// when absent.
std::optional<std::string_view> Attribute(const TXmlAttribute* attributes, size_t count, std::string_view local);
// The same for an attribute of the relationships namespace (r:id, r:embed).
std::optional<std::string_view> RelationshipAttribute(const TXmlAttribute* attributes, size_t count,
                                                       std::string_view local);

// A decimal integer filling the whole text (leading '+' or '-' taken),
// none when it is something else or does not fit.
std::optional<int64_t> ParseInteger(std::string_view text);
// A number as XML Schema writes xsd:double ("1", "-2.5E-3", "INF"), none
// when the text is no number.
std::optional<double> ParseDouble(std::string_view text);
// xsd:boolean: "1"/"true" or "0"/"false".
std::optional<bool> ParseBoolean(std::string_view text);

}  // namespace tabulon::xlsx
