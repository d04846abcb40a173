// The main of the accessibility tests: the screens as a screen reader meets them, read through
// QAccessible in this process. Qt switches its accessibility on only where a screen reader
// could listen, so the program first starts a session of its own (a private X server, and a
// private session bus with at-spi2-core's accessibility bus on it) and runs itself again in
// there; that second run builds the app's window and runs the tests.

#include "harness/display_server.h"
#include "harness/scratch_environment.h"
#include "screens/framework/app_look.h"
#include "tests/session/accessibility_bus.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

// Set in the second run: the session is up (or, when empty, why it is not).
constexpr char kSessionVariable[] = "QUILLNEST_ACCESSIBILITY_SESSION";

int runTests(int argc, char** argv) {
  QTemporaryDir home;
  if (!home.isValid()) return 1;
  quillnest::useScratchEnvironment(home.path());
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QGuiApplication app(argc, argv);
  const quillnest::AppLook look(app);
  return RUN_ALL_TESTS();
}

}  // namespace

int main(int argc, char** argv) {
  QStringList arguments;  // as given, for the second run: gtest takes its own out of argv
  for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests at build time needs no session.
  if (qEnvironmentVariableIsSet(kSessionVariable) || GTEST_FLAG_GET(list_tests)) {
    if (!qEnvironmentVariableIsSet(kSessionVariable)) qputenv("QT_QPA_PLATFORM", "offscreen");
    return runTests(argc, argv);
  }

  QCoreApplication host(argc, argv);
  using quillnest::X11Session;
  using quillnest::testing::AccessibilityBus;
  const X11Session x11(X11Session::Options{.windowManager = false});
  QProcessEnvironment environment = x11.environment();
  std::unique_ptr<AccessibilityBus> bus;
  QString failure = x11.failure();
  if (failure.isEmpty()) {
    bus = std::make_unique<AccessibilityBus>(environment);
    failure = bus->failure();
    if (failure.isEmpty()) environment = bus->environment();
  }
  if (!failure.isEmpty()) {
    // The tests see that accessibility is off and skip, saying why.
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QUILLNEST_ACCESSIBILITY_FAILURE"), failure);
  }
  environment.insert(QString::fromLatin1(kSessionVariable), QStringLiteral("1"));

  QProcess tests;
  tests.setProcessEnvironment(environment);
  tests.setProcessChannelMode(QProcess::ForwardedChannels);
  tests.start(QCoreApplication::applicationFilePath(), arguments);
  if (!tests.waitForStarted() || !tests.waitForFinished(-1)) return 1;
  if (tests.exitStatus() != QProcess::NormalExit) {
    std::fprintf(stderr, "the tests crashed\n");
    return 1;
  }
  return tests.exitCode();
}
