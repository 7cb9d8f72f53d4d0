/*
 * Collects notes from the comments part's XML events. A <comment> start resets the current note
 * and decides from its ref whether the note is kept. Elements inside it go to the rich-text run
 * collector, and its end appends the note to the output. The item count and the text bytes are
 * held to the budget as they grow.
 */
#include "XlsxSheet/Comments.h"

#include <algorithm>

#include "Package/PackageError.h"
#include "SheetSource/SheetSource.h"
#include "XlsxSheet/CellReference.h"
#include "XlsxSheet/XlsxNames.h"
#include "XlsxSheet/XmlPart.h"

namespace tabulon::xlsx {

void TCommentsParser::StartElement(const TXmlName& name, const TXmlAttribute* attributes, size_t count) {
  const bool sheetMl = IsSheetMl(name.Namespace);
  // Outside a comment only a SpreadsheetML <comment> matters; its own start is never passed to the
  // runs.
  if (FInComment == 0) {
    if (!sheetMl || name.Local != "comment") return;
    FInComment = 1;
    FNote = TCellNote{};
    FKeep = false;
    if (const auto ref = Attribute(attributes, count, "ref")) {
      const auto cell = ParseCellReference(*ref);
      if (cell && cell->Row >= 1 && cell->Row <= kMaxSheetRows && cell->Column >= 1 &&
          cell->Column <= kMaxSheetColumns) {
        FNote.Row = static_cast<int32_t>(cell->Row);
        FNote.Column = static_cast<int32_t>(cell->Column);
        FKeep = true;
      }
    }
    return;
  }
  ++FInComment;
  FRuns.Start(name);
}

void TCommentsParser::EndElement(const TXmlName& name) {
  if (FInComment == 0) return;
  // Checked at each run's end, after escapes are decoded, against the text already kept plus this
  // note's text.
  if (FRuns.End(name, FNote.Text) && FBytes + FNote.Text.size() > FBudget.MaxBytes)
    throw EPackageError("The part \"" + FPart + "\" holds more text than a file of this size can: it is refused.");
  // Only kept notes count against the budget; a note outside the limits is read and then dropped.
  if (--FInComment > 0 || !FKeep) return;
  // Refused once the count is reached, so a MaxItems of 0 refuses the first kept note.
  if (FOut.size() >= FBudget.MaxItems)
    throw EPackageError("The part \"" + FPart + "\" holds more notes than a file of this size can: it is refused.");
  FBytes += FNote.Text.size();
  FOut.push_back(std::move(FNote));
}

void TCommentsParser::Text(std::string_view text) {
  if (!FRuns.InRun()) return;
  // The undecoded text pending in the current run is counted too, so one huge run is refused
  // before it is held.
  if (FBytes + FNote.Text.size() + FRuns.Pending() + text.size() > FBudget.MaxBytes)
    throw EPackageError("The part \"" + FPart + "\" holds more text than a file of this size can: it is refused.");
  FRuns.Append(text);
}

void SortNotes(std::vector<TCellNote>& notes) {
  // Stable, so the notes of one cell keep the part's order.
  std::stable_sort(notes.begin(), notes.end(), [](const TCellNote& a, const TCellNote& b) {
    return a.Row != b.Row ? a.Row < b.Row : a.Column < b.Column;
  });
}

}  // namespace tabulon::xlsx
