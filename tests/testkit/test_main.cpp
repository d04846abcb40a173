// The main of every test program: a Qt application for the event loop, and a private
// configuration folder so that no test reads or writes the user's real settings.

#include "harness/scratch_environment.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QTemporaryDir home;
  if (!home.isValid()) return 1;
  quillnest::useScratchEnvironment(home.path());

  testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
