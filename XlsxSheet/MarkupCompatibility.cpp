/*
 * Filters XML events for an inner handler. A stack records, for each open element outside an
 * mc:Choice, whether its start was forwarded, so the inner handler gets an end only when it got
 * the start. The mc elements themselves are never forwarded, but the children of a Fallback are.
 */
#include "XlsxSheet/MarkupCompatibility.h"

namespace tabulon::xlsx {
namespace {

bool IsMarkupCompatibility(std::string_view ns) {
  return ns == "http://schemas.openxmlformats.org/markup-compatibility/2006";
}

}  // namespace

void TMarkupCompatibility::StartElement(const TXmlName& name, const TXmlAttribute* attributes, size_t count) {
  if (FSkipping > 0) {
    ++FSkipping;
    return;
  }
  if (IsMarkupCompatibility(name.Namespace)) {
    // The Choice's own entry is pushed below and popped when the skip depth returns to 0.
    if (name.Local == "Choice") FSkipping = 1;
    FForwarded.push_back(false);
    return;
  }
  FForwarded.push_back(true);
  FInner.StartElement(name, attributes, count);
}

void TMarkupCompatibility::EndElement(const TXmlName& name) {
  if (FSkipping > 0) {
    if (--FSkipping == 0 && !FForwarded.empty()) FForwarded.pop_back();
    return;
  }
  if (FForwarded.empty()) return;
  const bool forwarded = FForwarded.back();
  FForwarded.pop_back();
  if (forwarded) FInner.EndElement(name);
}

void TMarkupCompatibility::Text(std::string_view text) {
  if (FSkipping == 0) FInner.Text(text);
}

}  // namespace tabulon::xlsx
