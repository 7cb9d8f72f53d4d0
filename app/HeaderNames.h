// Automatic pairing: the header texts of the sheets users bring (exports
// of Google Contacts in its current and older CSV formats, of Outlook and
// Thunderbird, and sheets typed by hand in English, French, German,
// Spanish, Italian, Portuguese or Dutch) and the catalogue field each
// names.
//
// Headers are compared loosely: case and accents folded, punctuation,
// blanks and numbers ignored ("E-mail 2 - Value" reads "e mail value",
// and as "email value" when no name has the words apart).
// Never a guess: a header naming two fields, or two headers filling one
// single value, are left unpaired and said so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/FieldCatalogue.h"
#include "app/FieldPairs.h"
#include "gridio/CellGrid.h"

namespace tabulon {

enum class THeaderMatchKind : uint8_t {
  None,   // names no field
  Field,  // names Field
  Both,   // names Field and Other alike: left
  Left,   // a known header deliberately left: Reason says why
};

struct THeaderMatch {
  THeaderMatchKind Kind = THeaderMatchKind::None;
  const TCatalogueField* Field = nullptr;
  const TCatalogueField* Other = nullptr;
  std::u16string_view Reason;
};

// How one header, alone, reads.
THeaderMatch MatchHeader(std::u16string_view header);

// The loose form headers are compared in: folded words, numbers dropped
// (kept when `numbers`), one space apart ("E-mail 2 - Value": "e mail
// value"). A header that no name matches so is compared again with the
// words run together ("E-mail" as "Email").
std::u16string HeaderKey(std::u16string_view header, bool numbers = false);

struct TAutoPair {
  int32_t Column;
  const TCatalogueField* Field;
  // The column whose cells give each row's type of phone, e-mail or
  // address: Google's "Phone 1 - Label" (or "- Type") beside "Phone 1 -
  // Value"; 0 when none.
  int32_t TypeColumn = 0;
};

struct TAutoPairing {
  std::vector<TAutoPair> Pairs;      // in column order
  std::vector<std::u16string> Lines;  // what was paired and left, in column order
};

// Pairs the headed columns of the header row (taken.HeaderRow()) that `taken` leaves free with the
// fields they name, unless that field, or one filling the same value, is
// already in `taken` (pairs made by hand win). A paired phone, e-mail or
// address part whose header is numbered ("Phone 1 - Value", "Address 2 -
// City") takes as its type column the free column of the same name and
// number ending in "Label" or "Type".
TAutoPairing AutoPair(const TCellGrid& grid, const TFieldPairs& taken);

}  // namespace tabulon
