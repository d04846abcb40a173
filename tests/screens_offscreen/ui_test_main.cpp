// The main of the screen tests: a Qt GUI application with the app's look and its allocation
// policy, drawn offscreen by the software renderer, and a private configuration folder so that
// no test reads or writes the user's real settings.

#include "harness/scratch_environment.h"
#include "platform/memory/allocation_policy.h"
#include "screens/framework/app_look.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // The allocator gives memory back as in the app, whose resident size the tests hold.
  quillnest::useAllocationPolicy();
  QTemporaryDir home;
  if (!home.isValid()) return 1;
  quillnest::useScratchEnvironment(home.path());
  // Listing the tests at build time runs this too, with no display to be had.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

  testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  quillnest::AppLook look(app);
  // Some tests set environment variables while they run, which must not overlap fontconfig's
  // reading of them on the font worker (it did, under emulation, and the worker crashed).
  look.waitForFonts();
  return RUN_ALL_TESTS();
}
