// The namespaces and relationship types of an .xlsx package (ECMA-376),
// in their transitional form (what Excel writes) and their strict one.
// Readers compare namespace URIs, never prefixes.
#pragma once

#include <string_view>

namespace tabulon::xlsx {

inline bool IsSheetMl(std::string_view ns) {
  return ns == "http://schemas.openxmlformats.org/spreadsheetml/2006/main" ||
         ns == "http://purl.oclc.org/ooxml/spreadsheetml/main";
}

// The namespace of r:id, r:embed.
inline bool IsRelationshipsNs(std::string_view ns) {
  return ns == "http://schemas.openxmlformats.org/officeDocument/2006/relationships" ||
         ns == "http://purl.oclc.org/ooxml/officeDocument/relationships";
}

inline bool IsPackageRelationshipsNs(std::string_view ns) {
  return ns == "http://schemas.openxmlformats.org/package/2006/relationships";
}

inline bool IsSpreadsheetDrawing(std::string_view ns) {
  return ns == "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" ||
         ns == "http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing";
}

inline bool IsDrawingMain(std::string_view ns) {
  return ns == "http://schemas.openxmlformats.org/drawingml/2006/main" ||
         ns == "http://purl.oclc.org/ooxml/drawingml/main";
}

// Relationship types are URIs ending in the kind's name
// (".../relationships/worksheet"); the prefix differs between the
// transitional and strict forms and the Microsoft extensions.
inline bool IsRelationshipType(std::string_view type, std::string_view kind) {
  return type.size() > kind.size() && type.ends_with(kind) && type[type.size() - kind.size() - 1] == '/';
}

}  // namespace tabulon::xlsx
