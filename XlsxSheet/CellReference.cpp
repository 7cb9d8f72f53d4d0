/*
 * Parses A1-style text in one pass: an optional "$", column letters folded to upper case and read
 * in base 26, another optional "$", then row digits, each number capped. The range parser then
 * checks both corners against the sheet's limits and puts them in order.
 */
#include "XlsxSheet/CellReference.h"

#include <algorithm>

#include "SheetSource/SheetSource.h"

namespace tabulon::xlsx {
namespace {

// The cap keeps Column * 26 and Row * 10 far from int64 overflow, however long the text.
constexpr int64_t kCap = int64_t{1} << 40;

}  // namespace

std::optional<TCellReference> ParseCellReference(std::string_view text) {
  size_t at = 0;
  if (at < text.size() && text[at] == '$') ++at;
  TCellReference ref;
  size_t letters = 0;
  for (; at < text.size(); ++at, ++letters) {
    char c = text[at];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    // "AA": the first A gives 1, the second 1 * 26 + 1 = 27.
    ref.Column = std::min(kCap, ref.Column * 26 + (c - 'A' + 1));
  }
  if (at < text.size() && text[at] == '$') ++at;
  size_t digits = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits)
    ref.Row = std::min(kCap, ref.Row * 10 + (text[at] - '0'));
  // Trailing characters, or text with neither letters nor digits, are no reference.
  if (at != text.size() || (letters == 0 && digits == 0)) return std::nullopt;
  if (digits > 0 && ref.Row == 0) return std::nullopt;  // "A0"
  return ref;
}

std::optional<int64_t> ParseColumnOfReference(std::string_view text) {
  const auto ref = ParseCellReference(text);
  // A row alone ("7") has Column 0 and gives none.
  if (!ref || ref->Column == 0) return std::nullopt;
  return ref->Column;
}

std::optional<TSheetCellRange> ParseRangeReference(std::string_view text) {
  const size_t colon = text.find(':');
  const auto first = ParseCellReference(text.substr(0, colon));
  // Without a colon both corners are the one cell. A column-only corner ("A:C") has Row 0 and
  // fails the check below.
  const auto last = colon == std::string_view::npos ? first : ParseCellReference(text.substr(colon + 1));
  if (!first || !last) return std::nullopt;
  for (const TCellReference& r : {*first, *last})
    if (r.Row < 1 || r.Column < 1 || r.Row > kMaxSheetRows || r.Column > kMaxSheetColumns) return std::nullopt;
  TSheetCellRange range;
  // Corners may come in either order: "C3:A1" gives the same range as "A1:C3".
  range.Left = static_cast<int32_t>(std::min(first->Column, last->Column));
  range.Right = static_cast<int32_t>(std::max(first->Column, last->Column));
  range.Top = static_cast<int32_t>(std::min(first->Row, last->Row));
  range.Bottom = static_cast<int32_t>(std::max(first->Row, last->Row));
  return range;
}

}  // namespace tabulon::xlsx
