/*
 * Implements the workflow's combo, pair-list and radio-group controls over Qt widgets, undoing
 * what the widgets do on their own. The combo puts its selection back after each insert or
 * removal. The pair list keeps each row's column item and note as item data beside the displayed
 * text. The radio group keeps the user's choice apart from what it shows, and Show recomputes the
 * checked button and the enabling whenever the choice, the enabling or the target changes.
 */
#include "app/qt/QtControls.h"

#include <QAbstractButton>

#include "app/TargetVersions.h"

namespace tabulon {

// Puts the selection back after inserting, shifted when the new item lands at or before it: with
// item 2 selected, inserting at 1 selects 3 and inserting at 3 keeps 2. Nothing selected (-1)
// stays -1 rather than Qt's own pick.
void TQtCombo::Insert(int index, std::u16string_view text) {
  const int selected = FCombo.currentIndex();
  FCombo.insertItem(index, ToQString(text));
  FCombo.setCurrentIndex(selected < 0 ? -1 : selected + (index <= selected ? 1 : 0));
}

// Removing the selected item leaves nothing selected, not Qt's neighbour; removing one before it
// shifts the index down, so with 4 selected, deleting 1 selects 3.
void TQtCombo::Delete(int index) {
  const int selected = FCombo.currentIndex();
  FCombo.removeItem(index);
  FCombo.setCurrentIndex(selected == index ? -1 : selected - (index < selected ? 1 : 0));
}

// An out-of-range index clears the selection instead of reaching Qt.
void TQtCombo::SetItemIndex(int index) { FCombo.setCurrentIndex(index >= 0 && index < Count() ? index : -1); }

namespace {

// Where the first cell keeps its column item and its note.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kNoteRole = Qt::UserRole + 1;

}  // namespace

// Reads the role data, not the text, since SetNote appends the note to the displayed text.
std::u16string TQtPairList::Key(int pair) const {
  const QTableWidgetItem* item = FTable.item(pair, 0);
  return item ? item->data(kKeyRole).toString().toStdU16String() : std::u16string();
}

// A missing row is ignored; otherwise the cell shows key then note, and the tooltip repeats it for
// text too long to show.
void TQtPairList::SetNote(int pair, std::u16string_view note) {
  QTableWidgetItem* item = FTable.item(pair, 0);
  if (!item) return;
  item->setData(kNoteRole, ToQString(note));
  item->setText(item->data(kKeyRole).toString() + ToQString(note));
  item->setToolTip(item->text());
}

std::u16string TQtPairList::Note(int pair) const {
  const QTableWidgetItem* item = FTable.item(pair, 0);
  return item ? item->data(kNoteRole).toString().toStdU16String() : std::u16string();
}

std::u16string TQtPairList::Value(int pair) const {
  const QTableWidgetItem* item = FTable.item(pair, 1);
  return item ? item->text().toStdU16String() : std::u16string();
}

// The key goes into kKeyRole as well as the text, so that SetNote can rebuild the text from it.
void TQtPairList::Append(std::u16string_view key, std::u16string_view value) {
  const int row = FTable.rowCount();
  FTable.insertRow(row);
  auto* keyItem = new QTableWidgetItem(ToQString(key));
  keyItem->setData(kKeyRole, ToQString(key));
  FTable.setItem(row, 0, keyItem);
  FTable.setItem(row, 1, new QTableWidgetItem(ToQString(value)));
}

// The row of the first selected item, or -1 when nothing is selected.
int TQtPairList::CurrentPair() const {
  const QList<QTableWidgetItem*> selected = FTable.selectedItems();
  return selected.isEmpty() ? -1 : selected.first()->row();
}

TQtRadioGroup::TQtRadioGroup(QGroupBox& box, QButtonGroup& buttons) : FBox(box), FButtons(buttons) {
  FChosen = FButtons.checkedId();
  FEnabled = FBox.isEnabled();
  // A click is the user's choice.
  QObject::connect(&FButtons, &QButtonGroup::idClicked, &FBox, [this](int id) { FChosen = id; });
}

void TQtRadioGroup::SetItemIndex(int index) {
  // An id with no button becomes no choice.
  FChosen = FButtons.button(index) ? index : -1;
  Show();
}

void TQtRadioGroup::SetEnabled(bool enabled) {
  FEnabled = enabled;
  Show();
}

void TQtRadioGroup::SetTarget(TExportTarget target) {
  FTarget = target;
  Show();
}

// Greys out each version the target rules out and disables the box when the workflow does or when
// at most one version is allowed; for example, allowed {true, false, true} gives two choices, so
// the box follows FEnabled.
void TQtRadioGroup::Show() {
  const std::array<bool, 3> allowed = TargetVersionItems(FTarget);
  int choices = 0;
  for (int id = 0; id < 3; ++id) {
    if (QAbstractButton* button = FButtons.button(id)) button->setEnabled(allowed[static_cast<size_t>(id)]);
    choices += allowed[static_cast<size_t>(id)] ? 1 : 0;
  }
  FBox.setEnabled(FEnabled && choices > 1);
  // No choice stays none for the generic export; a target writes its own.
  const int shown = FTarget == TExportTarget::Generic ? FChosen : TargetVersionItem(FTarget, FChosen);
  if (QAbstractButton* button = FButtons.button(shown)) {
    button->setChecked(true);
    return;
  }
  // An exclusive group keeps one button checked: let go of it to clear.
  FButtons.setExclusive(false);
  for (QAbstractButton* button : FButtons.buttons()) button->setChecked(false);
  FButtons.setExclusive(true);
}

}  // namespace tabulon
