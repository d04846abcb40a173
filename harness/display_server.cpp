/*
 * Starts a private display for a program under test, either an X server with an optional window
 * manager or a headless Wayland compositor, and drives the X one from outside. Each constructor
 * blocks until its display is usable; when a step fails it leaves the reason in failure_ and
 * returns early, and the destructor ends whatever had started. Both environment() methods build on
 * clientEnvironment() and add their own display, so that programs started with the result land
 * there. The X11 methods act on windows and ask about them through command-line tools, and a tool
 * that fails gives an empty or false result.
 */
#include "harness/display_server.h"

#include "harness/child_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>
#include <QtCore/qtestsupport_core.h>

#include <algorithm>

// Built only where libweston's headers are installed.
#ifndef QUILLNEST_WESTON_SEAT_MODULE
#define QUILLNEST_WESTON_SEAT_MODULE ""
#endif

namespace quillnest {
namespace {

// As long as the tests' own waits: under emulation on a loaded machine, a window manager takes
// more than fifteen seconds to take over the display.
constexpr std::chrono::seconds kStartLimit{30};

// The pointer is null when a constructor returned before creating the process, so the destructors
// can call this after a start that failed at any step.
void stop(std::unique_ptr<QProcess>& process) {
  if (process) endProcess(*process, std::chrono::seconds(3));
}

// Polls `ready` every 20 ms until it holds or the start limit passes.
template <class Ready>
bool waitFor(Ready ready) {
  const QDeadlineTimer deadline(kStartLimit);
  while (!deadline.hasExpired()) {
    if (ready()) return true;
    QThread::msleep(20);
  }
  // Asked once more after the deadline, for a condition that came true during the last sleep.
  return ready();
}

// Gives the program's standard output, or nullopt when it did not start, overran `limit`, crashed
// or exited with a code other than 0. A success that prints nothing is an empty string and not
// nullopt, which callers that only test has_value() rely on.
std::optional<QString> run(const QString& program, const QStringList& arguments,
                           const QProcessEnvironment& environment,
                           std::chrono::milliseconds limit) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  if (!process.waitForFinished(static_cast<int>(limit.count()))) {
    process.kill();
    // Waits for the killed program to be gone, so that `process` is not destroyed while it still
    // runs.
    process.waitForFinished();
    return std::nullopt;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Starts from the caller's environment, so PATH and the locale stay, and takes out what would lead
// a client to another display. The sessions insert their own DISPLAY or WAYLAND_DISPLAY
// afterwards; the other order would remove them again.
QProcessEnvironment clientEnvironment(const QString& runtimeDir) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
  // None of the caller's display, of how it has Qt draw (the benchmarks' offscreen settings),
  // or of its desktop session.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                           "QT_QPA_UPDATE_IDLE_TIME", "QSG_RENDER_LOOP", "SESSION_MANAGER"}) {
    environment.remove(QString::fromLatin1(name));
  }
  // Nor the desktop's session bus: an app under test must never meet the user's own instance.
  environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  return environment;
}

}  // namespace

// Empty when the search path holds no such program, which is what the constructors test before
// they start one.
QString systemProgram(const QString& name) { return QStandardPaths::findExecutable(name); }

X11Session::X11Session() : X11Session(Options{}) {}

X11Session::X11Session(Options options) {
  const QString xvfb = systemProgram(QStringLiteral("Xvfb"));
  if (xvfb.isEmpty()) {
    failure_ = QStringLiteral("Xvfb is not installed");
    return;
  }
  // XDG_RUNTIME_DIR has to be accessible to its owner alone; clients may complain about a folder
  // with wider permissions or refuse it.
  QFile::setPermissions(runtimeDir_.path(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // -displayfd: the server picks a free display itself and writes its number to standard
  // output once it takes connections, so runs side by side never meet.
  server_ = std::make_unique<QProcess>();
  server_->setProcessChannelMode(QProcess::SeparateChannels);
  // Width, height and colour depth in Xvfb's form: a screen of 1280 by 800 becomes "1280x800x24".
  const QString screen =
      QStringLiteral("%1x%2x24").arg(options.screen.width()).arg(options.screen.height());
  // Without -noreset the server would reset itself whenever its last client leaves, and the
  // short-lived tools run here are such clients.
  server_->start(xvfb,
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                  QStringLiteral("-noreset")});
  QByteArray number;
  const bool up = waitFor([&] {
    // waitFor() runs no event loop, so this call is what lets QProcess take in new output and
    // notice that the server has ended.
    server_->waitForReadyRead(20);
    number += server_->readAllStandardOutput();
    // The number may come in pieces, and only the newline shows that it is complete: "9" alone
    // could be the start of "99\n", which gives display ":99". A server that has ended stops the
    // wait too, and the check below tells the two cases apart.
    return number.endsWith('\n') || server_->state() == QProcess::NotRunning;
  });
  if (!up || !number.endsWith('\n')) {
    failure_ = QStringLiteral("Xvfb did not start: ") +
               QString::fromLocal8Bit(server_->readAllStandardError()).trimmed();
    return;
  }
  display_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());

  if (!options.windowManager) return;
  const QString openbox = systemProgram(QStringLiteral("openbox"));
  if (openbox.isEmpty()) {
    failure_ = QStringLiteral("openbox is not installed");
    return;
  }
  windowManager_ = std::make_unique<QProcess>();
  // environment() reads display_, so the window manager can only be set up after the server has
  // reported its number.
  windowManager_->setProcessEnvironment(environment());
  windowManager_->setStandardOutputFile(QProcess::nullDevice());
  windowManager_->setStandardErrorFile(QProcess::nullDevice());
  windowManager_->start(openbox, {QStringLiteral("--sm-disable")});
  // The window manager is there once it has put its check window on the root window.
  const bool managing = waitFor([&] {
    const std::optional<QString> check =
        run(systemProgram(QStringLiteral("xprop")),
            {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, environment(),
            std::chrono::seconds(2));
    // The text decides and not the exit code, as xprop also succeeds when the property is absent.
    return check && check->contains(QStringLiteral("window id"));
  });
  if (!managing) failure_ = QStringLiteral("openbox did not take over the display");
}

X11Session::~X11Session() {
  // The window manager is a client of the server, so it goes first, while its display is still
  // there.
  stop(windowManager_);
  stop(server_);
}

QProcessEnvironment X11Session::environment() const {
  QProcessEnvironment environment = clientEnvironment(runtimeDir_.path());
  environment.insert(QStringLiteral("DISPLAY"), display_);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  return environment;
}

std::optional<QString> X11Session::xdotool(const QStringList& arguments,
                                           std::chrono::milliseconds limit) const {
  return run(systemProgram(QStringLiteral("xdotool")), arguments, environment(), limit);
}

// Has wmctrl ask the window to close, as a user's click on the close button would. True means that
// the request went out, not that the window has gone.
bool X11Session::closeWindow(const QString& window) const {
  return run(systemProgram(QStringLiteral("wmctrl")),
             {QStringLiteral("-i"), QStringLiteral("-c"), window}, environment(),
             std::chrono::seconds(5))
      .has_value();
}

std::optional<QString> X11Session::xprop(const QStringList& arguments) const {
  return run(systemProgram(QStringLiteral("xprop")), arguments, environment(),
             std::chrono::seconds(10));
}

// Uses a process of its own, since run() decodes output as text and would spoil the PNG's bytes.
// The image is null when the tool does not finish within ten seconds or gives no readable picture.
QImage X11Session::screenshot() const {
  QProcess import;
  import.setProcessEnvironment(environment());
  import.start(systemProgram(QStringLiteral("import")),
               {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")});
  if (!import.waitForFinished(10000)) return {};
  return QImage::fromData(import.readAllStandardOutput(), "PNG");
}

// Takes screenshots `interval` apart until two in a row are equal. When the picture is still
// changing at `limit`, the latest one is returned all the same, so a caller cannot tell from the
// result that it settled.
QImage X11Session::settledScreenshot(std::chrono::milliseconds interval,
                                     std::chrono::milliseconds limit) const {
  QImage previous = screenshot();
  QImage current;
  (void)QTest::qWaitFor(
      [&] {
        QTest::qWait(static_cast<int>(interval.count()));
        current = screenshot();
        const bool settled = current == previous;
        previous = current;
        return settled;
      },
      static_cast<int>(limit.count()));
  return current;
}

// `limit` bounds each of the two waits separately, so with a window manager the call can take
// about twice that long.
std::optional<QString> X11Session::waitForWindowOf(qint64 pid,
                                                   std::chrono::milliseconds limit) const {
  // The first sighting counts: while the window manager puts its frame round the window, the
  // window is unmapped for a moment and a second search can miss it.
  QString window;
  (void)QTest::qWaitFor(
      [&] {
        if (window.isEmpty()) {
          const std::optional<QString> found =
              xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                       QStringLiteral("--pid"), QString::number(pid)});
          // The search prints one window id a line; the first is kept.
          if (found) window = found->trimmed().section(QLatin1Char('\n'), 0, 0);
        }
        return !window.isEmpty();
      },
      static_cast<int>(limit.count()));
  if (window.isEmpty()) return std::nullopt;
  if (!windowManager_) return window;
  // Keys and activation reach the window reliably only once the window manager has taken it
  // on: framed (it sets the frame's extents) and shown again inside the frame.
  const bool managed = QTest::qWaitFor(
      [&] {
        const std::optional<QString> extents =
            xprop({QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
        // For a window without the property xprop prints a line with no "=", so the sign shows
        // that the extents have been set.
        if (!extents || !extents->contains(QLatin1Char('='))) return false;
        const std::optional<QString> state =
            run(systemProgram(QStringLiteral("xwininfo")), {QStringLiteral("-id"), window},
                environment(), std::chrono::seconds(5));
        return state && state->contains(QStringLiteral("IsViewable"));
      },
      static_cast<int>(limit.count()));
  if (!managed) return std::nullopt;
  return window;
}

QRect X11Session::geometryOf(const QString& window) const {
  // xwininfo's absolute corner is that of the inside, wherever the frame put it.
  const std::optional<QString> info =
      run(systemProgram(QStringLiteral("xwininfo")), {QStringLiteral("-id"), window}, environment(),
          std::chrono::seconds(5));
  if (!info) return {};
  // Finds the line that starts with `name` and reads the number after it: "Width: 640" gives 640.
  // A missing line gives 0, the same as a real zero.
  auto field = [&](QStringView name) {
    for (QStringView line : QStringView(*info).split(QLatin1Char('\n'))) {
      line = line.trimmed();
      if (line.startsWith(name)) return line.mid(name.size()).trimmed().toInt();
    }
    return 0;
  };
  return {field(u"Absolute upper-left X:"), field(u"Absolute upper-left Y:"), field(u"Width:"),
          field(u"Height:")};
}

QMargins X11Session::frameOf(const QString& window) const {
  const std::optional<QString> extents =
      run(systemProgram(QStringLiteral("xprop")),
          {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")}, environment(),
          std::chrono::seconds(5));
  if (!extents || !extents->contains(QLatin1Char('='))) return {};
  // Reorders the sides for QMargins, which takes left, top, right, bottom: "= 1, 2, 20, 5" becomes
  // margins of 1, 20, 2 and 5.
  const QStringList sides = extents->section(QLatin1Char('='), 1).split(QLatin1Char(','));
  if (sides.size() != 4) return {};
  // left, right, top, bottom
  return {sides[0].trimmed().toInt(), sides[2].trimmed().toInt(), sides[1].trimmed().toInt(),
          sides[3].trimmed().toInt()};
}

// `at` counts from the window's own corner. True means that xdotool ran to its end, not that the
// window reacted.
bool X11Session::click(const QString& window, QPoint at, int button) const {
  return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                  QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                  QString::number(button)})
      .has_value();
}

// Builds the whole drag as one chained xdotool command, so that no process start falls between
// press, moves and release.
bool X11Session::drag(const QString& window, QPoint from, QPoint to, int steps,
                      std::chrono::milliseconds duration) const {
  auto moveTo = [&](QPoint point) {
    return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                       QString::number(point.x()), QString::number(point.y())};
  };
  // Seconds for each pause: 500 ms over 10 steps gives 0.05. One more pause precedes the release,
  // so the drag lasts slightly longer than `duration`. The max() keeps a step count of zero from
  // dividing by zero.
  const QString pause = QString::number(duration.count() / 1000.0 / std::max(1, steps));
  QStringList arguments = moveTo(from) + QStringList{QStringLiteral("mousedown"), "1"};
  for (int step = 1; step <= steps; ++step) {
    arguments += QStringList{QStringLiteral("sleep"), pause};
    // Multiplies before dividing, so rounding does not add up and the last step lands exactly on
    // `to`: 100 pixels in 3 steps go to 33, 67 and 100.
    arguments += moveTo(from + (to - from) * step / steps);
  }
  arguments += QStringList{QStringLiteral("sleep"), pause, QStringLiteral("mouseup"), "1"};
  return xdotool(arguments, duration + std::chrono::seconds(10)).has_value();
}

WaylandSession::WaylandSession() : WaylandSession(Options{}) {}

WaylandSession::WaylandSession(Options options) {
  const QString weston = systemProgram(QStringLiteral("weston"));
  if (weston.isEmpty()) {
    failure_ = QStringLiteral("weston is not installed");
    return;
  }
  const QString seatModule = QStringLiteral(QUILLNEST_WESTON_SEAT_MODULE);
  if (seatModule.isEmpty()) {
    failure_ = QStringLiteral("weston's seat module was not built (libweston-10-dev is missing)");
    return;
  }
  QFile::setPermissions(runtimeDir_.path(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  socket_ = QStringLiteral("quillnest-test-") + QUuid::createUuid().toString(QUuid::Id128);
  compositor_ = std::make_unique<QProcess>();
  // The compositor puts its socket in XDG_RUNTIME_DIR, so it must get the same folder in which the
  // wait below looks for the socket.
  compositor_->setProcessEnvironment(clientEnvironment(runtimeDir_.path()));
  compositor_->setProcessChannelMode(QProcess::MergedChannels);
  // Software rendering needs no graphics hardware, an idle time of 0 keeps the output from going
  // to sleep, and --no-config leaves out the user's own settings. The "proto" scope adds the
  // protocol traffic to what log() returns.
  QStringList arguments = {QStringLiteral("--backend=headless-backend.so"),
                           QStringLiteral("--socket=") + socket_,
                           QStringLiteral("--width=%1").arg(options.output.width()),
                           QStringLiteral("--height=%1").arg(options.output.height()),
                           QStringLiteral("--scale=%1").arg(options.scale),
                           QStringLiteral("--use-pixman"),
                           QStringLiteral("--idle-time=0"),
                           QStringLiteral("--no-config"),
                           QStringLiteral("--modules=") + seatModule,
                           QStringLiteral("--logger-scopes=log,proto")};
  arguments += options.extraArguments;
  compositor_->start(weston, arguments);
  const QString socketPath = QDir(runtimeDir_.path()).filePath(socket_);
  // The wait also ends when the compositor is no longer running, so its state is asked again
  // afterwards.
  if (!waitFor([&] {
        return QFileInfo::exists(socketPath) || compositor_->state() == QProcess::NotRunning;
      }) ||
      compositor_->state() == QProcess::NotRunning) {
    failure_ = QStringLiteral("weston did not start: ") + log();
  }
}

WaylandSession::~WaylandSession() { stop(compositor_); }

QProcessEnvironment WaylandSession::environment() const {
  QProcessEnvironment environment = clientEnvironment(runtimeDir_.path());
  environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socket_);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  return environment;
}

// Reading empties the process's buffer, so the new output is added to log_ and each call returns
// everything so far.
QString WaylandSession::log() const {
  if (compositor_) log_ += QString::fromLocal8Bit(compositor_->readAll());
  return log_;
}

}  // namespace quillnest
