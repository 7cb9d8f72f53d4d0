/*
 * Builds the shared strings table from XML events. Each <si> gathers its runs through the
 * rich-text collector. At the item's end its text is appended to one block and its end offset
 * recorded, within the budget's count and byte limits.
 */
#include "XlsxSheet/SharedStrings.h"

#include "Package/PackageError.h"
#include "XlsxSheet/XlsxNames.h"

namespace tabulon::xlsx {

std::optional<std::string_view> TSharedStrings::Get(uint64_t index) const {
  if (index >= FEnds.size()) return std::nullopt;
  // Ends are cumulative: with ends {3, 8}, index 1 starts at 3 and is 5 bytes long.
  const uint64_t start = index == 0 ? 0 : FEnds[index - 1];
  return std::string_view(FText.data() + start, FEnds[index] - start);
}

void TSharedStringsParser::StartElement(const TXmlName& name, const TXmlAttribute*, size_t) {
  const bool sheetMl = IsSheetMl(name.Namespace);
  if (FInItem == 0) {
    if (sheetMl && name.Local == "si") {
      FInItem = 1;
      FItem.clear();
    }
    return;
  }
  ++FInItem;
  FRuns.Start(name);
}

void TSharedStringsParser::EndElement(const TXmlName& name) {
  if (FInItem == 0) return;
  if (FRuns.End(name, FItem) && FItem.size() > FBudget.MaxBytes)
    throw EPackageError("The part \"" + FPart + "\" holds a text too long to read.");
  if (--FInItem > 0) return;
  // The end of an <si>: the item is kept.
  if (FOut.FEnds.size() >= FBudget.MaxItems || FOut.FText.size() + FItem.size() > FBudget.MaxBytes)
    throw EPackageError("The part \"" + FPart + "\" holds more text than a file of this size can: it is refused.");
  FOut.FText.append(FItem.data(), FItem.size());
  FOut.FEnds.push_back(FOut.FText.size());
}

void TSharedStringsParser::Text(std::string_view text) {
  if (!FRuns.InRun()) return;
  // Only the current run's undecoded text is checked here; the item and part totals are checked
  // when a run or item ends.
  if (FRuns.Pending() + text.size() > FBudget.MaxBytes)
    throw EPackageError("The part \"" + FPart + "\" holds a text too long to read.");
  FRuns.Append(text);
}

}  // namespace tabulon::xlsx
