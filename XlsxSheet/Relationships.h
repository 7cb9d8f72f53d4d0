// A relationships part ("_rels/.rels", "xl/_rels/workbook.xml.rels"):
// which parts a part points to, by id and type, their targets resolved
// into part names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tabulon::xlsx {

struct TRelationship {
  std::string Id;
  std::string Type;
  // The part the target names, none when the target is external
  // (TargetMode="External", never opened) or leaves the package.
  std::optional<std::string> Part;
};

class TRelationships {
 public:
  // Reads the relationships of `sourcePart` from `xml`, the part
  // `relsPart`.
  static TRelationships Parse(std::string_view sourcePart, const std::string& relsPart, std::string_view xml);

  // The relationship with that id (the first of the part's, as ids are
  // meant to be unique), null when there is none.
  const TRelationship* ById(std::string_view id) const;
  // The part of the relationship with that id, none when there is none
  // or it names no part.
  std::optional<std::string> PartById(std::string_view id) const;
  // The part of the first relationship of that kind ("officeDocument",
  // "sharedStrings"; see IsRelationshipType).
  std::optional<std::string> PartByType(std::string_view kind) const;
  const std::vector<TRelationship>& All() const { return FAll; }

 private:
  std::vector<TRelationship> FAll;
  // Id -> position in FAll: a drawing of thousands of pictures looks up
  // an id for each.
  std::unordered_map<std::string, size_t> FById;
};

}  // namespace tabulon::xlsx
