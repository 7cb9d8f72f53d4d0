/*
 * Turns a relationships part into a list of id, type and target part in the part's order, then
 * builds an id index once parsing is done.
 */
#include "XlsxSheet/Relationships.h"

#include "Package/PartName.h"
#include "XlsxSheet/XlsxNames.h"
#include "XlsxSheet/XmlPart.h"

namespace tabulon::xlsx {
namespace {

class TRelsHandler : public TXmlHandler {
 public:
  TRelsHandler(std::string_view source, std::vector<TRelationship>& out) : FSource(source), FOut(out) {}
  void StartElement(const TXmlName& name, const TXmlAttribute* attributes, size_t count) override {
    // Elements outside the package relationships namespace, or not named Relationship, are
    // ignored.
    if (!IsPackageRelationshipsNs(name.Namespace) || name.Local != "Relationship") return;
    const auto id = Attribute(attributes, count, "Id");
    const auto type = Attribute(attributes, count, "Type");
    const auto target = Attribute(attributes, count, "Target");
    const auto mode = Attribute(attributes, count, "TargetMode");
    // A relationship that lacks an Id, Type or Target is left out entirely.
    if (!id || !type || !target) return;
    TRelationship rel;
    rel.Id = std::string(*id);
    rel.Type = std::string(*type);
    // External targets keep no Part; other targets are resolved relative to the source part, not
    // to the .rels part.
    if (!mode || *mode != "External") rel.Part = ResolvePartName(FSource, *target);
    FOut.push_back(std::move(rel));
  }
  void EndElement(const TXmlName&) override {}
  void Text(std::string_view) override {}

 private:
  // A view of the caller's text; the handler lives only inside Parse.
  std::string_view FSource;
  std::vector<TRelationship>& FOut;
};

}  // namespace

TRelationships TRelationships::Parse(std::string_view sourcePart, const std::string& relsPart, std::string_view xml) {
  TRelationships rels;
  TRelsHandler handler(sourcePart, rels.FAll);
  ParseXmlPart(handler, relsPart, xml);
  // try_emplace keeps the first position for an id, so a duplicated id resolves to the earliest
  // relationship.
  for (size_t i = 0; i < rels.FAll.size(); ++i) rels.FById.try_emplace(rels.FAll[i].Id, i);
  return rels;
}

const TRelationship* TRelationships::ById(std::string_view id) const {
  // The map is keyed by std::string, so a key is built for each lookup.
  const auto found = FById.find(std::string(id));
  return found == FById.end() ? nullptr : &FAll[found->second];
}

std::optional<std::string> TRelationships::PartById(std::string_view id) const {
  const TRelationship* rel = ById(id);
  return rel ? rel->Part : std::nullopt;
}

std::optional<std::string> TRelationships::PartByType(std::string_view kind) const {
  for (const TRelationship& rel : FAll)
    if (rel.Part && IsRelationshipType(rel.Type, kind)) return rel.Part;
  return std::nullopt;
}

}  // namespace tabulon::xlsx
