// The window's tests run under Qt's offscreen platform: no display needed.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/qt/WindowLook.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  // As `tabulon` starts: named, without a display name.
  QApplication::setApplicationName(QStringLiteral("tabulon"));
  if (!tabulon::SetUpLook().isEmpty()) return 1;
  return RUN_ALL_TESTS();
}
