// The window as a user sees it after opening a workbook, pairing a few of
// its columns and choosing the output file, saved as a PNG to be compared
// with the window's layout by eye. It takes the picture from the display
// the window is shown on, so run it on a real display or under Xvfb
// (scripts/window-look does).
//
//   window_look BOOK.xls OUT.png [COLUMN_ITEM=FIELD ...]
//
// COLUMN_ITEM is the text Champs lists ("1 - Name"), FIELD a name Carte
// lists. The pairs are made by choosing both in their lists and clicking
// "Add", the file by the save edit's browse button (its dialog answered
// with ~/contacts.vcf), and grid row 2 is selected for the preview; no
// file is written. WINDOW_LOOK_SIZE=WxH in the
// environment enlarges the window to that size first.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <cstdio>

#include "app/WindowXlsIO.h"
#include "app/qt/Form1.h"
#include "app/qt/GridView.h"
#include "app/qt/WindowLook.h"
#include "platform/LocaleSettings.h"
#include "tests/app/qt/FormTestSupport.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: window_look BOOK.xls OUT.png [COLUMN_ITEM=FIELD ...]\n");
    return 2;
  }
  const tabulon::TLocaleSettings settings = tabulon::UserLocaleSettings();
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Tabulon"));
  // The user's window settings stay out of the picture.
  QTemporaryDir settingsDir;
  for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, settingsDir.path());
  const QString styleError = tabulon::SetUpLook();
  if (!styleError.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(styleError));
    return 1;
  }

  tabulon::test::TStubDialogs dialogs;
  dialogs.OpenAnswer = QString::fromLocal8Bit(argv[1]);
  dialogs.SaveAnswer = QDir::home().filePath(QStringLiteral("contacts.vcf"));
  tabulon::TForm1 form(settings, dialogs, tabulon::MakeWindowImport);
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 1;
  const QStringList size = qEnvironmentVariable("WINDOW_LOOK_SIZE").split(u'x');
  if (size.size() == 2) {
    form.move(0, 0);  // all of it on the screen, where it is taken from
    form.resize(size[0].toInt(), size[1].toInt());
    QTest::qWait(300);
  }

  tabulon::test::TMessageCatcher messages;
  QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
  auto* champs = form.findChild<QComboBox*>(QStringLiteral("Champs"));
  auto* carte = form.findChild<QComboBox*>(QStringLiteral("Carte"));
  for (int i = 3; i < argc; ++i) {
    const QString pair = QString::fromLocal8Bit(argv[i]);
    const qsizetype eq = pair.lastIndexOf(u'=');
    champs->setCurrentIndex(champs->findText(pair.left(eq)));
    carte->setCurrentIndex(carte->findText(pair.mid(eq + 1)));
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
  }
  QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("SauverBrowse")), Qt::LeftButton);
  // The first data row selected, so that the preview shows a contact.
  form.GridView().selectRow(2);
  QTest::qWait(200);
  for (const QString& text : messages.Texts) std::fprintf(stderr, "message: %s\n", qPrintable(text));

  const QPixmap shot = form.screen()->grabWindow(form.winId());
  if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[2]))) {
    std::fprintf(stderr, "the window's picture can't be taken or saved\n");
    return 1;
  }
  return 0;
}
