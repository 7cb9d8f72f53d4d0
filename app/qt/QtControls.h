// The workflow's controls (app/ConverterView.h) over Qt widgets.
#pragma once

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTableWidget>

#include "app/ConverterView.h"
#include "app/ExportSettings.h"

namespace tabulon {

inline QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// A drop-down list. A Qt combo selects its first item by itself once one
// is added, and another one when the selected item goes; the workflow's
// lists keep "nothing selected" until the user chooses.
class TQtCombo : public TComboControl {
 public:
  explicit TQtCombo(QComboBox& combo) : FCombo(combo) {}
  int Count() const override { return FCombo.count(); }
  std::u16string Item(int index) const override { return FCombo.itemText(index).toStdU16String(); }
  void Insert(int index, std::u16string_view text) override;
  void Delete(int index) override;
  void Clear() override { FCombo.clear(); }
  int ItemIndex() const override { return FCombo.currentIndex(); }
  void SetItemIndex(int index) override;

 private:
  QComboBox& FCombo;
};

// The pair list: a two-column table, one row per pair.
class TQtPairList : public TPairListControl {
 public:
  explicit TQtPairList(QTableWidget& table) : FTable(table) {}
  int PairCount() const override { return FTable.rowCount(); }
  std::u16string Key(int pair) const override;
  std::u16string Value(int pair) const override;
  void Append(std::u16string_view key, std::u16string_view value) override;
  void Delete(int pair) override { FTable.removeRow(pair); }
  void Clear() override { FTable.setRowCount(0); }
  int CurrentPair() const override;
  // The note follows the column item in the first cell, which keeps the
  // item itself apart for Key.
  void SetNote(int pair, std::u16string_view note) override;
  std::u16string Note(int pair) const override;

 private:
  QTableWidget& FTable;
};

// The radio group: the buttons of `buttons` have the ids 0, 1, 2. The
// export's target may rule out some versions (app/TargetVersions.h): their
// buttons are greyed out, the version shown is the target's when the one
// chosen is ruled out, and the group takes no input when it leaves no
// choice. The choice itself is kept, and shows again under a target that
// allows it.
class TQtRadioGroup : public TRadioGroupControl {
 public:
  TQtRadioGroup(QGroupBox& box, QButtonGroup& buttons);
  // The item shown, which the export writes.
  int ItemIndex() const override { return FButtons.checkedId(); }
  void SetItemIndex(int index) override;
  // Whether the workflow lets the version be chosen, whatever the target.
  bool Enabled() const override { return FEnabled; }
  void SetEnabled(bool enabled) override;
  void SetTarget(TExportTarget target);

 private:
  void Show();

  QGroupBox& FBox;
  QButtonGroup& FButtons;
  int FChosen = -1;
  bool FEnabled = true;
  TExportTarget FTarget = TExportTarget::Generic;
};

class TQtButton : public TButtonControl {
 public:
  explicit TQtButton(QPushButton& button) : FButton(button) {}
  bool Enabled() const override { return FButton.isEnabled(); }
  void SetEnabled(bool enabled) override { FButton.setEnabled(enabled); }

 private:
  QPushButton& FButton;
};

}  // namespace tabulon
