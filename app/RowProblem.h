// A problem an export finds in a row before an address book does: what
// `convert --report` writes and the window lists before writing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tabulon {

// What kind of problem it is, for the code that sorts them (the report of
// what the file leaves out takes the dates and photos).
enum class TRowProblemKind : uint8_t {
  Other,
  NoName,       // no name and no organisation: the row as a whole
  Email,        // an e-mail that is not an address
  Phone,        // a phone that does not parse or is not valid
  LostDigits,   // a number cell whose display lost digits of a phone
  Date,         // a date cell that gives no date: no date written
  Photo,        // a photo that cannot be read: no photo written
  Characters,   // characters the target cannot carry
  Duplicate,    // the same UID, e-mail or phone as an earlier row
};

struct TRowProblem {
  int32_t Row = 0;     // as the grid numbers it (from 1)
  int32_t Column = 0;  // as the grid numbers it (from 1); 0: the row as a whole
  std::u16string Field;    // the field's label; empty: the row as a whole
  std::u16string Text;     // the cell's text, as the sheet shows it
  std::u16string Problem;  // what is wrong, for the user
  TRowProblemKind Kind = TRowProblemKind::Other;

  bool operator==(const TRowProblem&) const = default;
};

// A problem quotes at most this much of a cell (UTF-16 units): a sheet
// of long cells, each with a problem, must not make the report huge.
inline constexpr size_t kMaxProblemTextLength = 256;

// The cell's text as a problem quotes it: whole, or its beginning and
// "…" (never half of a surrogate pair).
inline std::u16string ProblemText(std::u16string_view text) {
  if (text.size() <= kMaxProblemTextLength) return std::u16string(text);
  size_t end = kMaxProblemTextLength;
  if (text[end - 1] >= 0xD800 && text[end - 1] <= 0xDBFF) --end;
  return std::u16string(text.substr(0, end)) + u"\u2026";
}

}  // namespace tabulon
