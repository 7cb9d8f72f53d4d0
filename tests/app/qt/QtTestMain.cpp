// The window's tests run under Qt's offscreen platform: no display needed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyleFactory>

#include "app/qt/WindowLook.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Tabulon"));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setFont(tabulon::WindowFont());
  tabulon::LoadResources();
  if (!tabulon::ActivateStyle(tabulon::kStyleName).isEmpty()) return 1;
  return RUN_ALL_TESTS();
}
