// Reads an OpenDocument spreadsheet's content.xml as it streams past:
// each table:table of office:spreadsheet becomes a TOdsSheet.
//
// A cell's shown text is its text:p paragraphs joined by line breaks
// (text:s, text:tab and text:line-break as the characters they stand for,
// text:span and text:a read through), its value kept beside it from
// office:value-type. Repeated rows and columns are expanded only where
// they hold something, and the cells repeats create are held to a budget,
// so a sheet ending in a million repeated empty rows costs nothing while
// a row of content repeated across the whole grid is refused. Spanned
// cells become merges; frames of images anchored in a cell become
// pictures when their link stays inside the package. Column widths and
// row heights come from the automatic styles, and so do the cells' looks
// (bold, italic, font size, background colour); nested row groups give the
// rows' outline levels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "OdsSheet/OdsSheetData.h"
#include "Package/XmlStream.h"

namespace tabulon {

struct TOdsLimits {
  int32_t Rows = 1048576;
  int32_t Columns = 16384;
  // Cells (and merges) that repeats may add to those written out.
  int64_t RepeatedCells = 500000;
  // Characters that text:s may add to those written out.
  int64_t RepeatedSpaces = 16 << 20;
  // The longest cell text kept, in UTF-8 bytes (the rest is dropped).
  uint32_t CellText = 1 << 20;
};

class TOdsContentHandler final : public TXmlHandler {
 public:
  explicit TOdsContentHandler(const TOdsLimits& limits = {});
  ~TOdsContentHandler() override;

  void StartElement(const TXmlName& name, const TXmlAttribute* attributes, size_t count) override;
  void EndElement(const TXmlName& name) override;
  void Text(std::string_view text) override;

  // The sheets read so far (all of them once the parse has ended).
  std::vector<std::unique_ptr<TOdsSheet>>& Sheets() { return FSheets; }
  // The looks the cells' Look fields index; the first is the default.
  std::vector<TOdsCellLook>& Looks() { return FLooks; }

 private:
  enum class EKind : uint8_t {
    Other,
    Ignored,  // a subtree whose text and cells are not the sheet's
    Spreadsheet,
    AutomaticStyles,
    Style,
    Table,
    InTable,  // a group of columns, the header rows
    RowGroup,  // table:table-row-group: its rows are one outline level deeper
    Row,
    Cell,
    InCell,  // inside a cell, outside its paragraphs
    CoveredCell,
    Paragraph,
    Annotation,
    InAnnotation,
    AnnotationParagraph,
    Frame,
  };

  struct TCellStart;
  struct TStyleSizes {
    int32_t ColumnWidth = 0;  // 0: none of its own
    int32_t RowHeight = 0;
  };

  void StartTable(const TXmlAttribute* attributes, size_t count);
  void StartColumn(const TXmlAttribute* attributes, size_t count);
  void StartRow(const TXmlAttribute* attributes, size_t count);
  void EndRow();
  void StartCell(const TXmlAttribute* attributes, size_t count, bool covered);
  void EndCell();
  void StartFrame(const TXmlAttribute* attributes, size_t count);
  void StartImage(const TXmlAttribute* attributes, size_t count);
  void StartStyle(const TXmlAttribute* attributes, size_t count);
  void StartStyleProperties(const TXmlAttribute* attributes, size_t count);
  void StartCellStyleProperties(const TXmlAttribute* attributes, size_t count);
  // Inside a paragraph: text:s, text:tab, text:line-break.
  void AppendSpecial(std::string_view local, const TXmlAttribute* attributes, size_t count);
  void AppendText(std::string_view text);
  void SpendRepeats(int64_t cells);
  void Grow(int32_t row, int32_t column);

  TOdsLimits FLimits;
  std::vector<std::unique_ptr<TOdsSheet>> FSheets;
  std::vector<EKind> FStack;
  TOdsSheet* FSheet = nullptr;
  int64_t FRepeatedCells = 0;
  int64_t FRepeatedSpaces = 0;

  // Automatic styles: the sizes their table-column and table-row
  // properties give.
  std::unordered_map<std::string, TStyleSizes> FStyles;
  std::string FStyleName;
  // ... and the looks of their table-cell styles, by name.
  std::vector<TOdsCellLook> FLooks{TOdsCellLook{}};
  std::unordered_map<std::string, uint16_t> FLookOf;
  std::string FLookName;
  // The look of the style named last by a cell.
  std::string FLastLookName;
  uint16_t FLastLook = 0;
  bool FLastLookKnown = false;

  // The sheet being read.
  int32_t FNextColumnOfColumns = 1;
  int32_t FRow = 1;  // the row being read (may pass the limit)
  int32_t FRowRepeat = 1;
  int32_t FRowHeight = 0;
  bool FRowHidden = false;
  uint64_t FRowFirstCell = 0;
  size_t FRowFirstMerge = 0;
  int32_t FColumn = 1;
  int32_t FRowGroupDepth = 0;

  // The cell being read.
  std::unique_ptr<TCellStart> FCell;  // kept from cell to cell
  bool FInCell = false;
  std::string FCellText;
  std::string FCommentText;
  int FParagraphs = 0;
};

}  // namespace tabulon
