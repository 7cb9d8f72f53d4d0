// A worksheet part read two ways, for the tests and the fuzz target that
// hold the row scanner to the XML parser: by the parser alone, and with
// the scanner taking the rows it recognises, each fed in pieces of a
// chosen size. What each read kept is written out as text, every field
// of it, so that two reads compare as strings and a difference shows.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "Package/PackageError.h"
#include "Package/XmlStream.h"
#include "XlsxSheet/MarkupCompatibility.h"
#include "XlsxSheet/SheetDataScanner.h"
#include "XlsxSheet/WorksheetReader.h"

namespace tabulon::testing {

struct TSheetRead {
  std::string Kept;     // what the reader kept, as text; empty on failure
  std::string Failure;  // the message, empty when read
  uint64_t ScannedRows = 0;
};

inline std::string DescribeSheet(const xlsx::TSheetData& data) {
  std::ostringstream out;
  out << "last " << data.LastRow << "," << data.LastColumn << " default " << data.DefaultRowHeight << ","
      << data.DefaultColumnWidth << " zoom " << data.Zoom << " orientation "
      << (data.Orientation ? static_cast<int>(*data.Orientation) : -1) << " drawing '" << data.DrawingId << "'\n";
  for (const xlsx::TStoredRow& row : data.Rows)
    out << "row " << row.Row << " first " << row.FirstCell << " count " << row.CellCount << " ht " << row.Height
        << " s " << row.Style << " hidden " << int{row.Hidden} << " level " << int{row.OutlineLevel} << "\n";
  for (size_t i = 0; i < data.Cells.size(); ++i) {
    const xlsx::TStoredCell& cell = data.Cells[i];
    uint64_t bits = 0;
    std::memcpy(&bits, &cell.Value, sizeof bits);
    out << "cell " << cell.Column << " type " << static_cast<int>(cell.Type) << " s " << cell.Style << " value "
        << bits;
    if (cell.Type == xlsx::ECellType::Text || cell.Type == xlsx::ECellType::Error)
      out << " '" << data.TextAt(cell.Value.Index) << "'";
    if (cell.HasFormula) out << " formula '" << data.FormulaOf(i) << "'";
    out << "\n";
  }
  for (const xlsx::TColumnRange& range : data.Columns)
    out << "cols " << range.First << "-" << range.Last << " width " << range.Width << " hidden " << range.Hidden
        << "\n";
  for (const TSheetCellRange& merge : data.Merges)
    out << "merge " << merge.Top << "," << merge.Left << "-" << merge.Bottom << "," << merge.Right << "\n";
  return out.str();
}

// Reads `xml` as a worksheet part in pieces of `piece` bytes (0: whole),
// with the scanner when `scan`.
inline TSheetRead ReadSheet(std::string_view xml, size_t piece, bool scan,
                            xlsx::TSheetBudget budget = {1 << 16, 1 << 20}, int maxDepth = 256) {
  TSheetRead read;
  xlsx::TSheetData data;
  try {
    xlsx::TWorksheetReader reader(data, "xl/worksheets/sheet1.xml", budget);
    xlsx::TMarkupCompatibility filter(reader);
    TXmlStream stream(filter, "xl/worksheets/sheet1.xml", maxDepth);
    std::optional<xlsx::TSheetDataScanner> scanner;
    if (scan) scanner.emplace(stream, filter, [&reader] { return reader.BetweenRows(); });
    const size_t step = piece == 0 ? xml.size() + 1 : piece;
    for (size_t at = 0; at < xml.size(); at += step) {
      const std::string_view chunk = xml.substr(at, step);
      if (scanner) scanner->Feed(chunk);
      else stream.Feed(chunk);
    }
    if (scanner) scanner->Finish();
    else stream.Feed({}, true);
    reader.Finish();
    if (scanner) read.ScannedRows = scanner->ScannedRows();
  } catch (const EPackageError& e) {
    read.Failure = e.what();
    return read;
  }
  read.Kept = DescribeSheet(data);
  return read;
}

}  // namespace tabulon::testing
