// The text of a rich-text element (a shared string's <si>, a note's
// <text>): its <t> runs joined with their escapes decoded, the phonetic
// readings (<rPh>, <phoneticPr>) left out. The parser that holds it counts
// its own depth and hands it the events inside the element; the budget on
// the text stays the parser's.
#pragma once

#include <string>
#include <string_view>

#include "Package/XmlStream.h"

namespace tabulon::xlsx {

class TRichTextRuns {
 public:
  // An element begins inside the rich text.
  void Start(const TXmlName& name);
  // An element ends inside it: when it closes a run, the run's text is
  // appended to `into` and true returned.
  bool End(const TXmlName& name, std::string& into);
  // Whether character data now belongs to a run, and how much of the
  // current run is held so far.
  bool InRun() const { return FInText && FInPhonetic == 0; }
  size_t Pending() const { return FRaw.size(); }
  void Append(std::string_view text) { FRaw.append(text); }

 private:
  int FInPhonetic = 0;  // depth inside <rPh> or <phoneticPr>
  bool FInText = false;
  std::string FRaw;  // the current <t>'s text, escapes undecoded
};

}  // namespace tabulon::xlsx
