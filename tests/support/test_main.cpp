#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

#include "support/process_hooks.h"

// Every test binary gets one QApplication. Headless unless told otherwise, also when
// ctest runs the binary only to list its tests.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {  // spares every test Qt's warning about it
    const QByteArray dir = QDir::tempPath().toLocal8Bit() + "/melodeck-test-runtime-" + QByteArray::number(getuid());
    mkdir(dir.constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", dir);
  }
  // Theme fonts are installed into $XDG_DATA_HOME/fonts: never into the user's own.
  const QByteArray data = QDir::tempPath().toLocal8Bit() + "/melodeck-test-data-" + QByteArray::number(getpid());
  mkdir(data.constData(), 0700);
  qputenv("XDG_DATA_HOME", data);
  ::testing::InitGoogleTest(&argc, argv);
  const bool listing = GTEST_FLAG_GET(list_tests);
  if (!listing) melodeck::test::RunBeforeApplication();
  int result = 0;
  {
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  }
  if (!listing) melodeck::test::RunAfterApplication();
  QDir(QString::fromLocal8Bit(data)).removeRecursively();
  return result;
}
