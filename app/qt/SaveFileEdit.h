// The save-file edit: the chosen output path in a read-only edit, and a
// browse button whose save dialog is the only way to set it.
#pragma once

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include "app/qt/FileDialogs.h"

namespace tabulon {

class TSaveFileEdit : public QWidget {
  Q_OBJECT

 public:
  TSaveFileEdit(TFileDialogs& dialogs, QWidget* parent = nullptr);

  QString FileName() const { return FEdit->text(); }
  QLineEdit* Edit() const { return FEdit; }
  QToolButton* BrowseButton() const { return FBrowse; }

 signals:
  // The user chose a file in the save dialog (which asked before naming an
  // existing one).
  void FileChosen(const QString& fileName);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Browse();

  TFileDialogs& FDialogs;
  QLineEdit* FEdit;
  QToolButton* FBrowse;
};

}  // namespace tabulon
