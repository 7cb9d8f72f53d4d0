// Markup compatibility (ECMA-376 Part 3) between the XML parser and a
// part's reader: of an mc:AlternateContent, the mc:Fallback's content is
// read as if it stood in its place and every mc:Choice is left out (each
// requires an extension this reader does not know: Excel's x14, other
// writers' own). Without it, fonts or cell formats a writer wrapped so lose
// their place in their table, and every cell format after them points at
// the wrong one.
#pragma once

#include <vector>

#include "Package/XmlStream.h"

namespace tabulon::xlsx {

class TMarkupCompatibility final : public TXmlHandler {
 public:
  explicit TMarkupCompatibility(TXmlHandler& inner) : FInner(inner) {}

  void StartElement(const TXmlName& name, const TXmlAttribute* attributes, size_t count) override;
  void EndElement(const TXmlName& name) override;
  void Text(std::string_view text) override;

 private:
  TXmlHandler& FInner;
  int FSkipping = 0;           // depth inside an mc:Choice, 0 outside
  std::vector<bool> FForwarded;  // of each open element outside a Choice
};

}  // namespace tabulon::xlsx
