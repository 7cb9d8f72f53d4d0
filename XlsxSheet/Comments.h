// A sheet's notes: the comments part its relationships name
// ("xl/comments1.xml", the notes Excel has always written, which it still
// writes beside threaded comments). Each note is kept with its cell and its
// text, rich runs joined; authors are left out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Package/XmlStream.h"
#include "XlsxSheet/RichTextRuns.h"
#include "XlsxSheet/SharedStrings.h"

namespace tabulon::xlsx {

struct TCellNote {
  int32_t Row = 0;     // from 1
  int32_t Column = 0;  // from 1
  std::string Text;    // UTF-8, escapes decoded
};

// Fills `out` from the part's XML, fed through a TXmlStream. A note whose
// cell reference is missing or lies past the sheet's limits is left out;
// more notes or text than `budget` allows is refused.
class TCommentsParser final : public TXmlHandler {
 public:
  TCommentsParser(std::vector<TCellNote>& out, std::string partName, TTextBudget budget)
      : FOut(out), FPart(std::move(partName)), FBudget(budget) {}

  void StartElement(const TXmlName& name, const TXmlAttribute* attributes, size_t count) override;
  void EndElement(const TXmlName& name) override;
  void Text(std::string_view text) override;

 private:
  std::vector<TCellNote>& FOut;
  std::string FPart;
  TTextBudget FBudget;
  uint64_t FBytes = 0;    // text kept so far
  int FInComment = 0;     // depth inside <comment>, 0 outside
  TRichTextRuns FRuns;
  bool FKeep = false;     // the current comment names a cell inside the limits
  TCellNote FNote;
};

// The notes sorted by row, then column (a cell's notes in the part's
// order), for looking them up by row.
void SortNotes(std::vector<TCellNote>& notes);

}  // namespace tabulon::xlsx
