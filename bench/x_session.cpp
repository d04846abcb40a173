/*
 * Brings up three child processes one after another and blocks until each is usable, since the
 * later ones need the display number and the bus address that the earlier ones print. The first
 * step that fails leaves its message in failure_ and returns, so later process pointers may stay
 * null. environment() joins the results of those steps for the clients: openbox, the xprop probe
 * and xdotool. The destructor stops whatever was started, in reverse order.
 */
#include "bench/x_session.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <functional>

namespace quillnest::bench {
namespace {

// Bounds each wait on its own, not the whole start: the constructor waits up to three times.
constexpr int kStartLimitMs = 15000;

bool waitFor(const std::function<bool()>& ready) {
  const QDeadlineTimer deadline(kStartLimitMs);
  while (!deadline.hasExpired()) {
    if (ready()) return true;
    QThread::msleep(20);
  }
  // One last look, so that a condition that came true during the final sleep still counts.
  return ready();
}

// Takes a null pointer too, as a start that failed early leaves one. A process that ignores
// terminate() for 3 seconds is killed, then waited for again.
void stop(std::unique_ptr<QProcess>& process) {
  if (!process || process->state() == QProcess::NotRunning) return;
  process->terminate();
  if (!process->waitForFinished(3000)) {
    process->kill();
    process->waitForFinished(3000);
  }
}

// Anyone may own any name, call anyone and hear back, as on a desktop's bus (without the
// receive rule not even the bus's answer to Hello gets through); no service folders, so nothing
// (a portal, say) is started on demand.
constexpr char kBusConfiguration[] = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Reads the first line that `process` prints, waiting for it up to the start limit.
QString firstLine(QProcess& process) {
  // Gathered across passes, because a line can arrive in pieces: "9" and then "9\n" give "99".
  QByteArray printed;
  waitFor([&] {
    process.waitForReadyRead(20);
    printed += process.readAllStandardOutput();
    // A process that has ended, or never started, prints nothing more, so the wait stops at once
    // and the result may be empty.
    return printed.contains('\n') || process.state() == QProcess::NotRunning;
  });
  return QString::fromUtf8(printed).section(QLatin1Char('\n'), 0, 0).trimmed();
}

}  // namespace

XSession::XSession() {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
  if (xvfb.isEmpty() || openbox.isEmpty() || daemon.isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
    failure_ = QStringLiteral("Xvfb, openbox, dbus-daemon and xdotool must be installed");
    return;
  }
  QFile::setPermissions(folder_.path(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  // -displayfd: the server takes a free display and prints its number once it is listening.
  server_ = std::make_unique<QProcess>();
  // Descriptor 1 is the standard output that firstLine() reads. Without -noreset the server would
  // reset whenever its last client left, and xprop and xdotool are short-lived clients.
  server_->start(xvfb,
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp"), QStringLiteral("-noreset")});
  const QString number = firstLine(*server_);
  if (number.isEmpty()) {
    failure_ = QStringLiteral("Xvfb did not start");
    return;
  }
  display_ = QLatin1Char(':') + number;

  const QString configuration = QDir(folder_.path()).filePath(QStringLiteral("bus.conf"));
  QFile file(configuration);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(QString::fromLatin1(kBusConfiguration).arg(folder_.path()).toUtf8()) < 0) {
    failure_ = QStringLiteral("cannot write the bus configuration");
    return;
  }
  // Closing flushes the buffered text, which the daemon reads as soon as it starts.
  file.close();
  bus_ = std::make_unique<QProcess>();
  // With --nofork the daemon stays our direct child, so stop() reaches it.
  bus_->start(daemon, {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                       QStringLiteral("--config-file=") + configuration});
  busAddress_ = firstLine(*bus_);
  if (busAddress_.isEmpty()) {
    failure_ = QStringLiteral("dbus-daemon did not start");
    return;
  }

  windowManager_ = std::make_unique<QProcess>();
  // Needs display_ and busAddress_, both set by now.
  windowManager_->setProcessEnvironment(environment());
  windowManager_->setStandardOutputFile(QProcess::nullDevice());
  windowManager_->setStandardErrorFile(QProcess::nullDevice());
  windowManager_->start(openbox, {QStringLiteral("--sm-disable")});
  // The window manager is there once it has put its check window on the root window.
  const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
  // The text is checked, not the exit code, because xprop can exit normally when the property is
  // missing.
  const bool managing = waitFor([&] {
    QProcess check;
    check.setProcessEnvironment(environment());
    check.start(xprop, {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    return check.waitForFinished(2000) && check.readAllStandardOutput().contains("window id");
  });
  if (!managing) failure_ = QStringLiteral("openbox did not take over the display");
}

XSession::~XSession() {
  stop(windowManager_);
  stop(bus_);
  stop(server_);
}

QProcessEnvironment XSession::environment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // These would lead a client to the caller's desktop or change how Qt paces its frames.
  for (const char* name : {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_QPA_UPDATE_IDLE_TIME",
                           "QSG_RENDER_LOOP", "SESSION_MANAGER"}) {
    environment.remove(QString::fromLatin1(name));
  }
  environment.insert(QStringLiteral("DISPLAY"), display_);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  // Also hides the caller's Wayland socket, which clients look for in this folder by default.
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder_.path());
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress_);
  return environment;
}

// A run that succeeds without printing gives an empty string, distinct from nullopt.
std::optional<QString> XSession::xdotool(const QStringList& arguments) const {
  QProcess process;
  process.setProcessEnvironment(environment());
  process.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")), arguments);
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished();
    return std::nullopt;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

}  // namespace quillnest::bench
