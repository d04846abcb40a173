#pragma once
// Real display servers for the tests that must see the app as a person does: an X server
// (Xvfb) with a window manager, or a Wayland compositor (weston's headless backend, given a
// seat with a keyboard and a pointer). Each is a private one, on a display or socket that no
// other test run on the machine uses, and is stopped with the object.
//
// Both hand out the environment a program needs to show its windows there; the app under test
// runs as a child process in it (AppProcess).

#include "harness/wayland_protocol_log.h"

#include <QImage>
#include <QMargins>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace quillnest {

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
  // Asks the window manager to close `window`, as its close button does (WM_DELETE_WINDOW
  // through _NET_CLOSE_WINDOW). Its Alt+F4 binding is not used: openbox now and then misses a
  // synthetic key press that comes just after the window was activated.
  bool closeWindow(const QString& window) const;
  // Likewise with xprop: the properties of windows.
  std::optional<QString> xprop(const QStringList& arguments) const;
  // The whole screen as it is shown.
  QImage screenshot() const;
  // The screen once it has stopped changing (two shots `interval` apart alike), or as it is
  // when `limit` passes.
  QImage settledScreenshot(std::chrono::milliseconds interval = std::chrono::milliseconds(300),
                           std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

  // The first mapped top-level window of the process `pid`, once it is shown, or nothing when
  // none is within `limit`.
  std::optional<QString> waitForWindowOf(
      qint64 pid, std::chrono::milliseconds limit = std::chrono::seconds(15)) const;
  // Where `window`'s inside is on the screen (its frame left out).
  QRect geometryOf(const QString& window) const;
  // How far the window manager's frame reaches out of `window`'s inside.
  QMargins frameOf(const QString& window) const;
  // A click of `button` (1 the left button, 4 and 5 one wheel notch up and down) at `at`, in
  // the points of `window`'s inside.
  bool click(const QString& window, QPoint at, int button = 1) const;
  // A press at `from`, a move to `to` in `steps` even steps over about `duration`, a release.
  bool drag(const QString& window, QPoint from, QPoint to, int steps,
            std::chrono::milliseconds duration) const;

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
  // What the compositor has written to its log so far, every client's protocol messages
  // among it.
  QString log() const;
  // The top-level windows of all clients, as the compositor's log shows them now.
  std::vector<WaylandToplevel> toplevels() const { return toplevelsIn(log()); }

 private:
  QString failure_;
  QString socket_;
  QTemporaryDir runtimeDir_;
  std::unique_ptr<QProcess> compositor_;
  mutable QString log_;
};

}  // namespace quillnest
