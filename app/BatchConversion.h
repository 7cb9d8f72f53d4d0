// A whole conversion without a window, through the window's own handlers:
// Open the workbook, pick the version, for each pair select the field and
// the column and press Add, choose the output file, Export. `xls2vcf
// convert` is this over a view in memory.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Converter.h"
#include "app/PlainView.h"

namespace tabulon {

struct TFieldColumn {
  std::u16string Field;   // a field's label, as Carte lists it
  std::u16string Column;  // a grid column number, or a column's header text
  // The column holding the type of each row's item, named as Column is;
  // empty: none.
  std::u16string TypeColumn = {};
};

// A paired column and the column holding its items' types, each named as
// a pair's column is (number, item or header).
struct TTypeColumn {
  std::u16string Column;
  std::u16string TypeColumn;
};

struct TConversionRequest {
  std::string Book;          // the workbook (UTF-8 path)
  std::string Out;           // the .vcf to write
  int VersionItem = 1;       // VT's item: 0 "V2.1", 1 "V3.0", 2 "V4.0"
  std::vector<TFieldColumn> Pairs;
  // Applied once every pair is made.
  std::vector<TTypeColumn> TypeColumns = {};
  // The header row to choose once the sheet is open; 0: row 1.
  int32_t HeaderRow = 0;
  // A saved pairing, made after Pairs (which win over it); what it left is
  // told to OnPairing, a line each.
  const TSavedPairing* Saved = nullptr;
  std::function<void(std::u16string_view line)> OnPairing = {};
  // Told once every pair is made, before the export.
  std::function<void(TConverter& converter)> OnPaired = {};
};

// Pairs chosen once the sheet is open and the request's pairs are made,
// from the sheet and those pairs.
using TMorePairs = std::function<std::vector<TFieldColumn>(const TCellGrid&, const TFieldPairs&)>;

// The grid column a user names (its number, its item "3 - Phone", or the
// header text of one column), whether paired or not; -1 with the reason
// in `why` when it names none.
int32_t GridColumnOf(const TCellGrid& grid, std::u16string_view given, std::u16string& why,
                     int32_t headerRow = 1);

// Runs the request through `converter`, whose view is `view`, and returns
// the message the window would have shown last: "File successfully saved."
// when the file was written, else the message that stopped it. `cause`,
// when given, receives that message's cause on one line (empty when there
// is none): for a pair that cannot be made, which field or column was not
// found and the nearest there is. An import error is not caught.
// `morePairs`, when set, gives pairs made after the request's. A type
// column that names no column, or a column that no pair taking a type
// holds, throws std::runtime_error saying which.
std::u16string RunConversion(TConverter& converter, TPlainView& view,
                             const TConversionRequest& request, std::u16string* cause = nullptr,
                             const TMorePairs& morePairs = {});

// RunConversion up to the export: the workbook opened, the header row and
// version chosen, every pair made. None when all went through; else the
// message that stopped it, with its cause in `cause` as RunConversion
// gives them. `xls2vcf preview` pairs so and shows one row.
std::optional<std::u16string> PairConversion(TConverter& converter, TPlainView& view,
                                             const TConversionRequest& request, std::u16string* cause = nullptr,
                                             const TMorePairs& morePairs = {});

// The index of the Champs item a pair's column names, -1 when none: all
// digits name the item of that grid column; a whole item ("3 - Phone", as
// `xls2vcf columns` prints it) names that item; any other text names the
// one item whose header text is that text. Items and headers are matched
// as is or escaped as EscapedItemText writes them; a header that several
// items carry names none.
int FindColumnItem(const TComboControl& champs, std::u16string_view column);

// Why a pair's field or column names no offered item, on one line; empty
// when both are offered. `grid` holds the open sheet, so that a column
// already paired or without a header is told apart from one that is not
// there.
// With the catalogue offered (`catalogue`), every field of it is named,
// and a field left out because a pair of `pairs` fills the same value says
// which.
std::u16string PairCause(const TCellGrid& grid, const TComboControl& champs, const TComboControl& carte,
                         const TFieldColumn& pair, const TFieldPairs* pairs = nullptr,
                         bool catalogue = false);

// An item's text on one line: each line break (CR LF, CR or LF) as "\n"
// and each backslash as "\\".
std::u16string EscapedItemText(std::u16string_view text);

}  // namespace tabulon
