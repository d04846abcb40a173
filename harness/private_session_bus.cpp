/*
 * Runs a dbus-daemon on a configuration written into a temporary folder and passes on the address
 * it prints. The constructor works in steps and stops at the first that fails, leaving the reason
 * in failure_ and address_ empty, so failure() is to be checked before the bus is used. Both
 * environment() and connect() rely on that address. Names given to connect() are remembered, and
 * the destructor closes those connections before it ends the daemon.
 */
#include "harness/private_session_bus.h"

#include "harness/child_process.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtCore/qtestsupport_core.h>

namespace quillnest {
namespace {

// Everyone on the bus may own any name and call anyone, as on a desktop's session bus; no
// service folders unless asked for (%2), so nothing is started on demand.
constexpr char kConfiguration[] = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>%2
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

}  // namespace

PrivateSessionBus::PrivateSessionBus() : PrivateSessionBus(Options{}) {}

PrivateSessionBus::PrivateSessionBus(const Options& options) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
  if (program.isEmpty()) {
    failure_ = QStringLiteral("dbus-daemon is not installed");
    return;
  }
  if (!folder_.isValid()) {
    failure_ = QStringLiteral("no folder for the bus");
    return;
  }
  const QString configuration = QDir(folder_.path()).filePath(QStringLiteral("bus.conf"));
  const QString services =
      options.desktopServices ? QStringLiteral("\n  <standard_session_servicedirs/>") : QString();
  QSaveFile file(configuration);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(QString::fromLatin1(kConfiguration).arg(folder_.path(), services).toUtf8()) < 0 ||
      !file.commit()) {
    failure_ = QStringLiteral("cannot write the bus configuration");
    return;
  }
  daemon_.setProgram(program);
  // Without forking, the daemon stays the process that daemon_ started, so its state can be
  // watched and it can be ended; descriptor 1 is its standard output.
  daemon_.setArguments({QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                        QStringLiteral("--config-file=") + configuration});
  daemon_.setProcessEnvironment(options.environment);
  daemon_.setProcessChannelMode(QProcess::SeparateChannels);
  daemon_.start();
  if (!daemon_.waitForStarted(10000)) {
    failure_ = QStringLiteral("dbus-daemon did not start: ") + daemon_.errorString();
    return;
  }
  // Output may arrive in parts, so it is gathered until a line ends, the daemon exits or ten
  // seconds pass.
  QByteArray printed;
  (void)QTest::qWaitFor(
      [&] {
        printed += daemon_.readAllStandardOutput();
        return printed.contains('\n') || daemon_.state() != QProcess::Running;
      },
      10'000);
  // Only the first line counts: "unix:path=/tmp/x,guid=1\n" gives "unix:path=/tmp/x,guid=1".
  address_ = QString::fromUtf8(printed).section(QLatin1Char('\n'), 0, 0).trimmed();
  if (address_.isEmpty()) {
    failure_ = QStringLiteral("dbus-daemon gave no address: ") +
               QString::fromUtf8(daemon_.readAllStandardError());
  }
}

PrivateSessionBus::~PrivateSessionBus() {
  for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
  endProcess(daemon_);
}

QProcessEnvironment PrivateSessionBus::environment(QProcessEnvironment base) const {
  base.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
  return base;
}

QDBusConnection PrivateSessionBus::connect(const QString& name) {
  // Noted before connecting, so the destructor releases the name even if the connection fails.
  connections_.append(name);
  return QDBusConnection::connectToBus(address_, name);
}

}  // namespace quillnest
