// Reads a worksheet part ("xl/worksheets/sheet1.xml") as a stream into a
// TSheetData: the cells of sheetData with their types (n, s, str,
// inlineStr, b, e and ISO-8601 d), rows and cells with or without their
// "r" attribute (some writers leave it out: a row follows the one before,
// a cell the one before it in its row), column widths, row heights,
// merged ranges, the view's zoom, the print orientation and the drawing.
//
// The part is hostile: a cell or row past 1,048,576 x 16,384 is refused
// with a message naming it, and the cells and text it may make the reader
// keep are bounded (TSheetBudget), so a small file cannot claim memory out
// of proportion to its size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Package/XmlStream.h"
#include "XlsxSheet/SheetData.h"

namespace tabulon::xlsx {

struct TSheetBudget {
  uint64_t MaxCells = 0;
  uint64_t MaxTextBytes = 0;
};

class TWorksheetReader final : public TXmlHandler {
 public:
  TWorksheetReader(TSheetData& out, std::string partName, TSheetBudget budget);

  void StartElement(const TXmlName& name, const TXmlAttribute* attributes, size_t count) override;
  void EndElement(const TXmlName& name) override;
  void Text(std::string_view text) override;
  // Called once the part has been fed whole: rows put in order.
  void Finish();
  // Whether the reader stands in sheetData between two rows, where the
  // next row may be scanned rather than parsed.
  bool BetweenRows() const { return FStack.size() == 2 && FStack.back() == EElement::SheetData; }

 private:
  // The elements the reader acts on; everything else is Other.
  enum class EElement : uint8_t {
    Other, Worksheet, SheetData, Row, Cell, Value, Formula, Inline, InlineRun, InlineText, Phonetic,
    Cols, MergeCells
  };

  void StartRow(const TXmlAttribute* attributes, size_t count);
  void EndRow();
  void StartCell(const TXmlAttribute* attributes, size_t count);
  void EndCell();
  void Column(const TXmlAttribute* attributes, size_t count);
  uint64_t KeepText(std::string_view text);
  [[noreturn]] void PastLimits(int64_t row, int64_t column) const;
  [[noreturn]] void OverBudget() const;

  TSheetData& FOut;
  std::string FPart;
  TSheetBudget FBudget;
  std::vector<EElement> FStack;

  // The row being read.
  int64_t FRow = 0;
  int64_t FColumn = 0;  // the last cell's column in the row, from 1
  bool FRowOpen = false;
  bool FRowUnsorted = false;
  bool FRowsUnsorted = false;
  // The cell being read.
  std::string FCellType;
  uint32_t FCellStyle = 0;
  std::string FValue;    // raw text of <v>, or of the inline string's <t>s
  std::string FFormula;  // raw text of <f>
  std::string FRunText;  // the <t> being read inside <is>
  bool FHasValue = false;
  bool FHasFormula = false;
};

// An ISO 8601 date, time or date and time ("2024-03-01",
// "2024-03-01T13:45:00Z", "13:45:00") as days from 30 December 1899; none
// when the text is not one.
std::optional<double> ParseIsoDateTime(std::string_view text);

}  // namespace tabulon::xlsx
