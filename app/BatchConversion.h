// A whole conversion without a window, through the window's own handlers:
// Open the workbook, pick the version, for each pair select the field and
// the column and press Add, choose the output file, Export. `xls2vcf
// convert` is this over a view in memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/Converter.h"
#include "app/PlainView.h"

namespace tabulon {

struct TFieldColumn {
  std::u16string Field;   // one of the eleven names, as Carte lists it
  std::u16string Column;  // a grid column number, or a column's header text
};

struct TConversionRequest {
  std::string Book;          // the workbook (UTF-8 path)
  std::string Out;           // the .vcf to write
  int VersionItem = 1;       // VT's item: 0 "V2.1", 1 "V3.0", 2 "V4.0"
  std::vector<TFieldColumn> Pairs;
};

// Runs the request through `converter`, whose view is `view`, and returns
// the message the window would have shown last: "File successfully saved."
// when the file was written, else the message that stopped it. An import
// error is not caught.
std::u16string RunConversion(TConverter& converter, TPlainView& view,
                             const TConversionRequest& request);

// The index of the Champs item a pair's column names, -1 when none: all
// digits name the item of that grid column; any other text names the one
// item whose header text is that text, written as is or escaped as
// EscapedItemText writes it; a text that several items match names none.
int FindColumnItem(const TComboControl& champs, std::u16string_view column);

// An item's text on one line: each line break (CR LF, CR or LF) as "\n"
// and each backslash as "\\".
std::u16string EscapedItemText(std::u16string_view text);

}  // namespace tabulon
