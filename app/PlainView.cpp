/*
 * Keeps combo items and key-value pairs in vectors, keeping the selected index on the same item as
 * items are inserted or deleted.
 */
#include "app/PlainView.h"

namespace tabulon {

void TPlainCombo::Insert(int index, std::u16string_view text) {
  FItems.emplace(FItems.begin() + index, text);
  // An insert at or before the selection moves it along: with item 2 selected, an insert at 1
  // selects 3.
  if (FItemIndex >= index) ++FItemIndex;
}

void TPlainCombo::Delete(int index) {
  FItems.erase(FItems.begin() + index);
  if (FItemIndex == index) {
    FItemIndex = -1;
  } else if (FItemIndex > index) {
    --FItemIndex;
  }
}

void TPlainCombo::Clear() {
  FItems.clear();
  FItemIndex = -1;
}

void TPlainCombo::SetItemIndex(int index) { FItemIndex = index >= 0 && index < Count() ? index : -1; }

void TPlainPairList::Append(std::u16string_view key, std::u16string_view value) {
  FPairs.emplace_back(key, value);
  FNotes.emplace_back();
}

void TPlainPairList::Delete(int pair) {
  FPairs.erase(FPairs.begin() + pair);
  FNotes.erase(FNotes.begin() + pair);
  // A current pair past the end falls to the last pair, or to -1 when none is left.
  if (FCurrent >= PairCount()) FCurrent = PairCount() - 1;
}

void TPlainPairList::Clear() {
  FPairs.clear();
  FNotes.clear();
  FCurrent = -1;
}

}  // namespace tabulon
