/*
 * Keeps the converter's combo lists in order by inserting each item at a place found by binary
 * search, either by UTF-16 code units or by a rank worked out from the item's text. Column items
 * rank by the number before their first dash, and an item with no readable number ranks last. The
 * searches assume the list is already in that order, so each list must be filled through one
 * insertion function.
 */
#include "app/ComboItems.h"

#include <limits>

namespace tabulon {
namespace {

// Trim's notion of a blank: every character up to the space.
bool IsTrimmed(char16_t c) { return c <= u' '; }

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsTrimmed(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsTrimmed(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::u16string ColumnOfItem(std::u16string_view item) {
  // Searching from index 1 keeps a leading "-" in the column text: "-3 - X" gives "-3", which
  // ColumnNumber rejects.
  const size_t dash = item.empty() ? std::u16string_view::npos : item.find(u'-', 1);
  return std::u16string(Trimmed(item.substr(0, dash)));
}

int32_t ColumnNumber(std::u16string_view column) {
  if (column.empty()) return -1;
  int64_t value = 0;
  for (const char16_t c : column) {
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
    // Checking after each digit keeps the value within int64: "2147483648" gives -1.
    if (value > std::numeric_limits<int32_t>::max()) return -1;
  }
  return static_cast<int32_t>(value);
}

int AddSorted(TComboControl& combo, std::u16string_view text) {
  // Binary search for the first item greater than `text`.
  int low = 0;
  int high = combo.Count();
  while (low < high) {
    const int mid = low + (high - low) / 2;
    // "<=" moves past equal items, so duplicates stay in the order they were added.
    if (std::u16string_view(combo.Item(mid)) <= text) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  combo.Insert(low, text);
  return low;
}

int AddRanked(TComboControl& combo, std::u16string_view text,
              const std::function<int64_t(std::u16string_view)>& rank) {
  const int64_t own = rank(text);
  int low = 0;
  int high = combo.Count();
  while (low < high) {
    const int mid = low + (high - low) / 2;
    // The rank is worked out again at each probe: about log2(Count) calls per insertion.
    if (rank(combo.Item(mid)) <= own) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  combo.Insert(low, text);
  return low;
}

int AddInColumnOrder(TComboControl& combo, std::u16string_view item) {
  // An item naming no column (never made by the window) goes last.
  return AddRanked(combo, item, [](std::u16string_view text) -> int64_t {
    const int32_t column = ColumnNumber(ColumnOfItem(text));
    // The int64 maximum is above every int32 column, so items with no column sort after all the
    // others.
    return column < 0 ? std::numeric_limits<int64_t>::max() : column;
  });
}

int FindItem(const TComboControl& combo, std::u16string_view text) {
  for (int i = 0; i < combo.Count(); ++i) {
    if (combo.Item(i) == text) return i;
  }
  return -1;
}

std::u16string SelectedItem(const TComboControl& combo) {
  const int index = combo.ItemIndex();
  return index >= 0 && index < combo.Count() ? combo.Item(index) : std::u16string();
}

}  // namespace tabulon
