// Helpers for driving the window in tests: file dialogs that answer from a
// list, a catcher that reads and closes the message boxes it shows, and
// vCard texts compared without the time they were written (CardTexts.h).
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <string>

#include "app/qt/FileDialogs.h"
#include "tests/support/CardTexts.h"

namespace tabulon::test {

class TStubDialogs : public TFileDialogs {
 public:
  QString OpenWorkbook(QWidget*) override {
    ++OpenCount;
    if (OnOpen) OnOpen();
    return OpenAnswer;
  }
  QString SaveCard(QWidget*, const QString&) override {
    ++SaveCount;
    return SaveAnswer;
  }

  QString SavePairs(QWidget*) override { return SavePairsAnswer; }
  QString LoadPairs(QWidget*) override { return LoadPairsAnswer; }

  QString OpenAnswer;
  QString SaveAnswer;
  QString SavePairsAnswer;
  QString LoadPairsAnswer;
  std::function<void()> OnOpen;  // runs inside the open dialog
  int OpenCount = 0;
  int SaveCount = 0;
};

// While it lives, every message box that opens is read and closed: with
// the button `Answer` names when the box has it (a question), else with OK;
// the list of problems an export shows is answered as ExportAnyway says.
class TMessageCatcher {
 public:
  TMessageCatcher() {
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal != nullptr && modal->objectName() == QStringLiteral("Problems")) {
        // The problems found before an export: counted, then answered.
        ++ProblemLists;
        if (auto* button = modal->findChild<QPushButton*>(ExportAnyway ? QStringLiteral("ExportAnyway")
                                                                       : QStringLiteral("CancelExport")))
          button->click();
        return;
      }
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        Texts << box->text();
        Details << box->informativeText();
        Titles << box->windowTitle();
        Icons << box->icon();
        Defaults << (box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton);
        if (QAbstractButton* button = box->button(Answer)) {
          button->click();
        } else {
          box->accept();
        }
      }
    });
    FTimer.start(5);
  }

  QMessageBox::StandardButton Answer = QMessageBox::Ok;
  // How the list of the rows' problems shown before an export is answered,
  // and how many were shown.
  bool ExportAnyway = true;
  int ProblemLists = 0;
  QStringList Texts;
  QStringList Details;  // the informative text below the message
  QStringList Titles;
  QList<QMessageBox::Icon> Icons;
  QList<QMessageBox::StandardButton> Defaults;

 private:
  QTimer FTimer;
};

}  // namespace tabulon::test
