#include "app/qt/WindowLook.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QStyleFactory>

// Resources compiled into a static library are linked in only when
// something names them.
static void InitResources() { Q_INIT_RESOURCE(tabulon); }

namespace tabulon {
namespace {

// Only the regular face: the bold face that fonts-wine ships beside it
// (tahomabd.ttf) carries strokes no heavier than the regular ones, so text
// drawn with it does not look bold. Without a bold face of its own, Tahoma
// is emboldened by the font engine, as bold text must look.
const char* const kTahomaFiles[] = {"/usr/share/wine/fonts/tahoma.ttf"};

bool RegisterTahoma() {
  bool any = false;
  for (const char* file : kTahomaFiles) {
    if (QFile::exists(QString::fromLatin1(file))) {
      any |= QFontDatabase::addApplicationFont(QString::fromLatin1(file)) >= 0;
    }
  }
  return any;
}

}  // namespace

QFont WindowFont() {
  static const bool tahoma = RegisterTahoma();
  QFont font(tahoma ? QStringLiteral("Tahoma") : QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

void LoadResources() {
  static const bool loaded = (InitResources(), true);
  (void)loaded;
}

QString ActivateStyle(const QString& name) {
  LoadResources();
  QFile sheet(QStringLiteral(":/styles/") + name + QStringLiteral(".qss"));
  if (!sheet.open(QIODevice::ReadOnly | QIODevice::Text)) {
    return QStringLiteral("Style \"%1\" can't be loaded: %2").arg(name, sheet.errorString());
  }
  qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
  return {};
}

QString SetUpLook() {
  LoadResources();
  // One base style everywhere, so that "Ombra 6" looks the same on every
  // desktop.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setFont(WindowFont());
  return ActivateStyle(kStyleName);
}

}  // namespace tabulon
