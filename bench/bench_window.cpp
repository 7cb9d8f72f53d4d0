// Times the window on a workbook, as a person would use it: open it (the
// import, the grid model and the first paint), scroll the grid from top to
// bottom in 200 repainted steps, pair up to eleven columns with the fields,
// and export. Compare the open + export time with `xls2vcf convert` on the
// same workbook and pairs (bench/window-vs-convert runs both).
//
//   bench_window BOOK.xls OUT.vcf [FIELD=COLUMN ...]
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

#include "app/BatchConversion.h"
#include "app/WindowXlsIO.h"
#include "app/qt/FileDialogs.h"
#include "app/qt/Form1.h"
#include "app/qt/GridView.h"
#include "app/qt/QtControls.h"
#include "app/qt/WindowLook.h"
#include "platform/LocaleSettings.h"

namespace {

using namespace tabulon;

class TBenchDialogs : public TFileDialogs {
 public:
  explicit TBenchDialogs(QString out) : FOut(std::move(out)) {}
  QString OpenWorkbook(QWidget*) override { return {}; }
  QString SaveCard(QWidget*, const QString&) override { return FOut; }
  QString SavePairs(QWidget*) override { return {}; }
  QString LoadPairs(QWidget*) override { return {}; }

 private:
  QString FOut;
};

double Seconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: bench_window BOOK.xls OUT.vcf [FIELD=COLUMN ...]\n");
    return 0;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const TLocaleSettings settings = UserLocaleSettings();
  QApplication app(argc, argv);
  // The user's window settings stay out of it: a pairing kept there would
  // be offered on opening the book, with a question no one answers.
  QTemporaryDir settingsDir;
  for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, settingsDir.path());
  SetUpLook();
  TBenchDialogs dialogs(QString::fromLocal8Bit(argv[2]));
  TForm1 form(settings, dialogs, MakeWindowImport);
  form.show();
  QApplication::processEvents();

  // Message boxes are answered as soon as they open.
  QStringList messages;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      messages << box->text();
      box->accept();
    }
  });
  answer.start(1);

  QElapsedTimer timer;
  timer.start();
  form.OpenDropped(QString::fromLocal8Bit(argv[1]));
  auto& grid = form.GridView();
  grid.viewport()->repaint();
  const double open = Seconds(timer);

  timer.restart();
  QScrollBar* bar = grid.verticalScrollBar();
  constexpr int kSteps = 200;
  for (int i = 0; i <= kSteps; ++i) {
    bar->setValue(static_cast<int>(static_cast<int64_t>(bar->maximum()) * i / kSteps));
    grid.viewport()->repaint();
  }
  const double scroll = Seconds(timer);

  auto* champs = form.findChild<QComboBox*>(QStringLiteral("Champs"));
  auto* carte = form.findChild<QComboBox*>(QStringLiteral("Carte"));
  auto* add = form.findChild<QPushButton*>(QStringLiteral("Button2"));
  TQtCombo champsList(*champs);
  for (int i = 3; i < argc; ++i) {
    const QString pair = QString::fromLocal8Bit(argv[i]);
    const qsizetype eq = pair.indexOf(u'=');
    carte->setCurrentIndex(carte->findText(pair.left(eq)));
    champs->setCurrentIndex(FindColumnItem(champsList, pair.mid(eq + 1).toStdU16String()));
    add->click();
  }
  form.findChild<QToolButton*>(QStringLiteral("SauverBrowse"))->click();

  timer.restart();
  form.findChild<QPushButton*>(QStringLiteral("Button3"))->click();
  const double exportTime = Seconds(timer);

  std::printf("rows %d  open %.3f s  scroll %.3f s (%d repaints)  export %.3f s  open+export %.3f s\n",
              form.XlsGrid().RowCount(), open, scroll, kSteps + 1, exportTime, open + exportTime);
  for (const QString& m : messages) std::printf("message: %s\n", qPrintable(m));
  return 0;
}
