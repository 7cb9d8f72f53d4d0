// tabulon: the converter's window. Start-up: the application, its window's
// button on the task bar, the visual style "Ombra 6" (a failure is
// reported and start-up goes on), the main window, then the event loop
// until the window is closed. A workbook named on the command line (as a
// file manager's "Open with" passes it) is opened as a dropped one is.
#include <QApplication>
#include <QTimer>
#include <QMessageBox>

#include "app/WindowXlsIO.h"
#include "app/qt/FileDialogs.h"
#include "app/qt/Form1.h"
#include "app/qt/WindowLook.h"
#include "platform/LocaleSettings.h"

int main(int argc, char** argv) {
  // The user's conventions for numbers and dates, read once and handed down.
  const tabulon::TLocaleSettings settings = tabulon::UserLocaleSettings();

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tabulon"));
  // No display name: X11 and Wayland would show the caption as
  // "caption — Tabulon". The boxes are titled kApplicationTitle instead.
  QApplication::setDesktopFileName(QStringLiteral("tabulon"));
  const QString styleError = tabulon::SetUpLook();
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tabulon.svg")));
  if (!styleError.isEmpty()) QMessageBox::critical(nullptr, tabulon::kApplicationTitle, styleError);

  tabulon::TSystemFileDialogs dialogs;
  tabulon::TForm1 form(settings, dialogs, tabulon::MakeWindowImport);
  form.show();
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 1) {
    const QString book = arguments.at(1);
    QTimer::singleShot(0, &form, [&form, book] { form.OpenDropped(book); });
  }
  return app.exec();
}
