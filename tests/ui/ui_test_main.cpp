// The main of the screen tests: a Qt GUI application with the app's look, drawn offscreen by
// the software renderer, and a private configuration folder so that no test reads or writes
// the user's real settings.

#include "screens/app_look.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QTemporaryDir home;
  if (!home.isValid()) return 1;
  // Before the application exists: Qt reads these once.
  qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
  qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toLocal8Bit());
  // Listing the tests at build time runs this too, with no display to be had.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY",
                           "ALL_PROXY"}) {
    qunsetenv(name);
  }
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

  testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  const quillnest::AppLook look(app);
  return RUN_ALL_TESTS();
}
