// The window's tests run under Qt's offscreen platform: no display needed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include "app/qt/WindowLook.h"

namespace {

// Each test starts with the window's settings empty, kept in a folder of
// the run's own rather than the user's.
class TFreshSettings : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    QSettings(QStringLiteral("tabulon"), QStringLiteral("tabulon")).clear();
  }
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  // As `tabulon` starts: named, without a display name.
  QApplication::setApplicationName(QStringLiteral("tabulon"));
  if (!tabulon::SetUpLook().isEmpty()) return 1;
  QTemporaryDir settingsDir;
  if (!settingsDir.isValid()) return 1;
  for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, settingsDir.path());
  testing::UnitTest::GetInstance()->listeners().Append(new TFreshSettings);
  return RUN_ALL_TESTS();
}
