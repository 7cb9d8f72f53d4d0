/*
 * Parses the converter's SVG with pugixml and refuses it unless the root element is named svg. It
 * adds the SVG namespace when the root has no xmlns, gives each polyline without a fill a fill of
 * none, and writes the tree back out unindented in UTF-8. The writer collects pugixml's output
 * pieces into one string, which Take then moves out.
 */
#include "app/metafile/SvgDocument.h"

#include <pugixml.hpp>


namespace tabulon {

namespace {

constexpr char kSvgNamespace[] = "http://www.w3.org/2000/svg";

// Collects what pugixml writes.
class TStringWriter : public pugi::xml_writer {
 public:
  void write(const void* data, size_t size) override {
    FText.append(static_cast<const char*>(data), size);
  }
  std::string Take() { return std::move(FText); }

 private:
  std::string FText;
};

bool HasFill(const pugi::xml_node& element) {
  if (element.attribute("fill")) return true;
  const std::string_view style = element.attribute("style").value();
  // Any style text that contains "fill:" counts as a fill, so a polyline styled with a fill keeps
  // it.
  return style.find("fill:") != std::string_view::npos;
}

void OpenPolylines(pugi::xml_node root) {
  for (const pugi::xpath_node& found : root.select_nodes("//polyline")) {
    pugi::xml_node polyline = found.node();
    if (!HasFill(polyline)) polyline.append_attribute("fill") = "none";
  }
}

}  // namespace

std::optional<std::string> NormalizedSvg(std::string_view svg) {
  pugi::xml_document document;
  // Entity and character references are resolved as they are read and
  // written out again escaped; a DOCTYPE is read past and dropped.
  const pugi::xml_parse_result parsed =
      document.load_buffer(svg.data(), svg.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) return std::nullopt;
  pugi::xml_node root = document.document_element();
  // A prefixed root such as svg:svg has another name and is refused.
  if (std::string_view(root.name()) != "svg") return std::nullopt;
  if (!root.attribute("xmlns")) root.prepend_attribute("xmlns") = kSvgNamespace;
  OpenPolylines(root);
  TStringWriter writer;
  document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
  return writer.Take();
}

}  // namespace tabulon
