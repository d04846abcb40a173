#pragma once
// Real display servers for the tests that must see the app as a person does: an X server
// (Xvfb) with a window manager, or a Wayland compositor (weston's headless backend). Each is a
// private one, on a display or socket that no other test run on the machine uses, and is
// stopped with the object.
//
// Both hand out the environment a program needs to show its windows there; the app under test
// runs as a child process in it (AppProcess).

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>

namespace quillnest::testing {

// Where a program of the system is, or empty when it is not installed.
QString systemProgram(const QString& name);

class X11Session {
 public:
  struct Options {
    QSize screen{1366, 768};
    bool windowManager = true;  // openbox: focus, activation and decorations as on a desktop
  };

  X11Session();
  explicit X11Session(Options options);
  ~X11Session();
  X11Session(const X11Session&) = delete;
  X11Session& operator=(const X11Session&) = delete;

  // Empty when the session is up; otherwise what kept it from starting.
  QString failure() const { return failure_; }
  QString display() const { return display_; }  // ":N"
  // The environment for a client of this display (QT_QPA_PLATFORM=xcb).
  QProcessEnvironment environment() const;

  // Runs xdotool with `arguments` on this display; its standard output, or nothing when it
  // failed or took longer than `limit`.
  std::optional<QString> xdotool(const QStringList& arguments,
                                 std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
  // The whole screen as it is shown.
  QImage screenshot() const;

 private:
  QString failure_;
  QString display_;
  QTemporaryDir runtimeDir_;
  std::unique_ptr<QProcess> server_;
  std::unique_ptr<QProcess> windowManager_;
};

class WaylandSession {
 public:
  struct Options {
    QSize output{1366, 768};
    int scale = 1;
    QStringList extraArguments;  // given to weston as they are
  };

  WaylandSession();
  explicit WaylandSession(Options options);
  ~WaylandSession();
  WaylandSession(const WaylandSession&) = delete;
  WaylandSession& operator=(const WaylandSession&) = delete;

  QString failure() const { return failure_; }
  QString socketName() const { return socket_; }
  // The environment for a client of this compositor (QT_QPA_PLATFORM=wayland).
  QProcessEnvironment environment() const;
  // What the compositor has written to its log so far.
  QString log() const;

 private:
  QString failure_;
  QString socket_;
  QTemporaryDir runtimeDir_;
  std::unique_ptr<QProcess> compositor_;
  mutable QString log_;
};

}  // namespace quillnest::testing
