/*
 * Tracks two states across a rich text's events: the depth inside phonetic elements, during which
 * nothing counts, and whether a <t> run is open. When a run closes, its raw text is decoded into
 * the caller's string.
 */
#include "XlsxSheet/RichTextRuns.h"

#include "XlsxSheet/XlsxNames.h"
#include "XlsxSheet/XlsxText.h"

namespace tabulon::xlsx {

void TRichTextRuns::Start(const TXmlName& name) {
  const bool sheetMl = IsSheetMl(name.Namespace);
  // Once inside a phonetic element, each nested start and end only moves the depth, so a <t>
  // inside an <rPh> is never a run.
  if (FInPhonetic > 0 || (sheetMl && (name.Local == "rPh" || name.Local == "phoneticPr"))) {
    ++FInPhonetic;
    return;
  }
  if (sheetMl && name.Local == "t") {
    FInText = true;
    FRaw.clear();
  }
}

bool TRichTextRuns::End(const TXmlName& name, std::string& into) {
  if (FInPhonetic > 0) {
    --FInPhonetic;
    return false;
  }
  if (!FInText || !IsSheetMl(name.Namespace) || name.Local != "t") return false;
  FInText = false;
  AppendUnescaped(into, FRaw);
  return true;
}

}  // namespace tabulon::xlsx
