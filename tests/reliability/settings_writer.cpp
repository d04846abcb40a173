// Helper of the settings tests: stores one text under a key in the given settings file, then
// kills itself with SIGKILL at once, so that nothing after the write gets to run.
//
//   settings_writer FILE KEY VALUE

#include "platform/settings/user_defaults.h"

#include <QCoreApplication>
#include <QString>

#include <csignal>
#include <unistd.h>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4) return 2;
  quillnest::UserDefaults defaults(QString::fromLocal8Bit(argv[1]));
  defaults.setString(QString::fromLocal8Bit(argv[2]), QString::fromUtf8(argv[3]));
  kill(getpid(), SIGKILL);
  return 3;  // not reached
}
