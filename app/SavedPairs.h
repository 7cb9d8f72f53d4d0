// A pairing kept in a file, so that the next sheet of the same kind is
// paired without doing it again: the vCard version, the header row and,
// for each pair, the field and the column, named by its number and by its
// header text. The window's "Save pairs..." and "Load pairs..." and
// `xls2vcf convert --save-pairs/--pairs` read and write the same JSON:
//
//   {"format": 1, "version": "3.0", "headerRow": 1, "dateOrder": "DMY",
//    "pairs": [{"id": "work_phone", "field": "Work Phone",
//               "column": 3, "header": "Business Phone"}, ...]}
//
// A pair names its field by "id" (the catalogue's stable id) or "field"
// (its label), or both, which must then agree; its column by "header", by
// "column", or both. A pair may also carry "typeColumn" (a number) and
// "typeHeader" (a text): the column holding each row's kind of phone,
// e-mail or address ("Mobile", "Work"), found in the sheet as the pair's
// own column is. "dateOrder" (DMY, MDY or YMD; absent: not known) is how
// the sheet's dates in numbers only are read. Other keys are ignored, so that a later format may add
// some.
//
// The file is someone else's until proven otherwise: it is read up to
// kSavedPairingMaxBytes, every number checked against the grid's limits,
// every name against the catalogue, and anything else refused with a
// message saying where.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/CellDate.h"
#include "app/FieldCatalogue.h"
#include "gridio/CellGrid.h"

namespace tabulon {

class TFieldPairs;

// A saved pairing is never larger: a pair for each of the 16,384 columns a
// sheet may have fits in far less.
constexpr size_t kSavedPairingMaxBytes = 1024 * 1024;
constexpr int kSavedPairingFormat = 1;

struct TSavedPair {
  const TCatalogueField* Field = nullptr;
  int32_t Column = 0;     // 0: not named by number
  std::u16string Header = {};  // empty: not named by its header
  // For typed columns (see above); 0 and empty when absent.
  int32_t TypeColumn = 0;
  std::u16string TypeHeader = {};
};

struct TSavedPairing {
  int VersionItem = 1;  // VT's item: 0 "2.1", 1 "3.0", 2 "4.0"
  int32_t HeaderRow = 1;
  TDateOrder DateOrder = TDateOrder::None;
  std::vector<TSavedPair> Pairs;
};

// The pairing a JSON text holds; std::runtime_error with a message that
// says what is wrong, and in which pair, for anything else.
TSavedPairing ParseSavedPairing(std::string_view json);
// The JSON text of a pairing, one pair a line, ending with a line break.
std::string SavedPairingText(const TSavedPairing& pairing);

// Reads and parses the file; the message of an error names it.
TSavedPairing LoadSavedPairing(const std::string& fileName);
// Writes the file whole or not at all (an old one stays as it was when
// writing fails); EvFileError when it can't be written.
void SaveSavedPairing(const std::string& fileName, const TSavedPairing& pairing);

// The pairing the pairs make, with each column's header text, and each
// type column's, read from the grid's header row (the pairs').
TSavedPairing PairingOf(const TFieldPairs& pairs, const TCellGrid& grid, int versionItem);

struct TMatchedPair {
  int32_t Column;
  const TCatalogueField* Field;
  // The pair's type column found in the sheet; 0: none saved, or not found
  // (a line then says so, and the pair is made without it).
  int32_t TypeColumn = 0;
};

struct TPairingMatch {
  std::vector<TMatchedPair> Pairs;    // in the pairing's order
  std::vector<std::u16string> Lines;  // a line for each pair left, in that order
};

// Finds each saved pair's column in the grid, whose headers are in
// `headerRow`: by its header text, as saved (blanks around it aside), else
// compared as automatic pairing compares headers (case, accents,
// punctuation folded); by its column number only when it was saved
// without a header. A header no longer there leaves its pair unpaired,
// never paired with another column; so does a header that several columns
// carry, unless the saved column is one of them. A pair's type column is
// found the same way; one not found, or the pair's own column, leaves the
// pair without a type, and a line says so.
TPairingMatch MatchSavedPairing(const TSavedPairing& pairing, const TCellGrid& grid, int32_t headerRow);

// Whether the sheet in the grid looks like the one the pairing was made
// for: its header row is there, and every saved header is found in it, as
// saved, at least one of them.
bool SheetFitsPairing(const TSavedPairing& pairing, const TCellGrid& grid);

}  // namespace tabulon
