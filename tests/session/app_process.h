#pragma once
// The real app, started as its own process in a display server's environment, with settings
// and cache folders of its own that point it at a test's diary server.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>

namespace quillnest::testing {

class AppProcess {
 public:
  // `apiBase` is written into the app's settings before it starts.
  AppProcess(QProcessEnvironment environment, const QString& apiBase,
             const QStringList& arguments = {});
  ~AppProcess();
  AppProcess(const AppProcess&) = delete;
  AppProcess& operator=(const AppProcess&) = delete;

  qint64 pid() const { return process_.processId(); }
  bool running() const { return process_.state() == QProcess::Running; }
  // Waits, processing events, until the app has exited; false when it is still running then.
  bool waitForExit(std::chrono::milliseconds limit = std::chrono::seconds(10));
  int exitCode() const { return process_.exitCode(); }
  bool crashed() const { return process_.exitStatus() == QProcess::CrashExit; }
  // Everything the app wrote to its standard output and error so far.
  QString output();

  QString settingsFolder() const { return home_.path(); }

 private:
  QTemporaryDir home_;
  QProcess process_;
  QString output_;
};

// The app's executable in the build tree.
QString appExecutable();

}  // namespace quillnest::testing
