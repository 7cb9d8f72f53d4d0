// The shared strings part ("xl/sharedStrings.xml"): the texts the cells of
// type "s" name by index, rich runs joined into one text, phonetic
// readings left out. Held as one block of UTF-8 and the end of each text,
// so a part of a million strings costs about its text's size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Package/XmlStream.h"
#include "XlsxSheet/RichTextRuns.h"
#include "platform/PagedArray.h"

namespace tabulon::xlsx {

// What a part may make the reader hold: beyond either, it is refused.
struct TTextBudget {
  uint64_t MaxItems = 0;
  uint64_t MaxBytes = 0;
};

class TSharedStrings {
 public:
  size_t Count() const { return FEnds.size(); }
  // The text at `index`, none when the index is out of range (the cell is
  // then empty).
  std::optional<std::string_view> Get(uint64_t index) const;

 private:
  friend class TSharedStringsParser;
  TPagedArray<char> FText;
  TPagedArray<uint64_t> FEnds;
};

// Fills a TSharedStrings from the part's XML, fed through a TXmlStream.
class TSharedStringsParser final : public TXmlHandler {
 public:
  TSharedStringsParser(TSharedStrings& out, std::string partName, TTextBudget budget)
      : FOut(out), FPart(std::move(partName)), FBudget(budget) {}

  void StartElement(const TXmlName& name, const TXmlAttribute* attributes, size_t count) override;
  void EndElement(const TXmlName& name) override;
  void Text(std::string_view text) override;

 private:
  TSharedStrings& FOut;
  std::string FPart;
  TTextBudget FBudget;
  int FInItem = 0;      // depth inside <si>, 0 outside
  TRichTextRuns FRuns;
  std::string FItem;  // the current <si>'s text so far
};

}  // namespace tabulon::xlsx
