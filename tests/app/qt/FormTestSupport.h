// Helpers for driving the window in tests: file dialogs that answer from a
// list, and a catcher that reads and closes the message boxes it shows.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "app/qt/FileDialogs.h"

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

  QString OpenAnswer;
  QString SaveAnswer;
  std::function<void()> OnOpen;  // runs inside the open dialog
  int OpenCount = 0;
  int SaveCount = 0;
};

// While it lives, every message box that opens is read and closed with OK.
class TMessageCatcher {
 public:
  TMessageCatcher() {
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Texts << box->text();
        Icons << box->icon();
        box->accept();
      }
    });
    FTimer.start(5);
  }

  QStringList Texts;
  QList<QMessageBox::Icon> Icons;

 private:
  QTimer FTimer;
};

}  // namespace tabulon::test
