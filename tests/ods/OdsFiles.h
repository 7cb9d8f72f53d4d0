// Small .ods packages made in a test: a content.xml around the given
// sheets, in a package as LibreOffice lays it out.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/ZipBytes.h"

namespace tabulon::testing {

inline constexpr char kOdsNamespaces[] =
    R"( xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
    R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0")"
    R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")"
    R"( xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0")"
    R"( xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0")"
    R"( xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0")"
    R"( xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0")"
    R"( xmlns:xlink="http://www.w3.org/1999/xlink")"
    R"( xmlns:dc="http://purl.org/dc/elements/1.1/")"
    R"( xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0")"
    R"( xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0")";

// content.xml holding `tables` (table:table elements) after `styles`
// (the office:automatic-styles children).
inline std::string OdsContent(const std::string& tables, const std::string& styles = "") {
  return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>)") + "<office:document-content" + kOdsNamespaces +
         R"( office:version="1.3"><office:automatic-styles>)" + styles +
         "</office:automatic-styles><office:body><office:spreadsheet>" + tables +
         "</office:spreadsheet></office:body></office:document-content>";
}

// One sheet named `name` holding `rows`.
inline std::string OdsTable(const std::string& name, const std::string& rows) {
  return R"(<table:table table:name=")" + name + R"(">)" + rows + "</table:table>";
}

// A package: mimetype first and stored, then content.xml, then `extra`.
inline std::string OdsPackage(const std::string& content,
                              const std::vector<std::pair<std::string, std::string>>& extra = {},
                              const std::string& mimeType = "application/vnd.oasis.opendocument.spreadsheet") {
  TZipBytes zip;
  zip.Add("mimetype", mimeType, kStored);
  zip.Add("content.xml", content);
  for (const auto& [name, data] : extra) zip.Add(name, data);
  return zip.Bytes();
}

}  // namespace tabulon::testing
