#include "tests/session/accessibility_bus.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace quillnest::testing {
namespace {

// The accessibility bus's own daemon and the registry come from at-spi2-core's launcher, which
// the session bus starts on demand, as it does in a desktop session.
constexpr char kLauncher[] = "/usr/libexec/at-spi-bus-launcher";

}  // namespace

AccessibilityBus::AccessibilityBus(const QProcessEnvironment& environment) : base_(environment) {
  if (!QFileInfo(QString::fromLatin1(kLauncher)).isExecutable()) {
    failure_ = QStringLiteral("at-spi2-core's accessibility bus launcher is not installed");
    return;
  }
  QFile::setPermissions(runtimeDir_.path(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // The launcher puts the accessibility bus's socket here; whatever bus the test itself was
  // started on stays out of it.
  base_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_.path());
  base_.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  base_.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
  session_ = std::make_unique<PrivateSessionBus>(
      PrivateSessionBus::Options{.desktopServices = true, .environment = base_});
  if (!session_->failure().isEmpty()) {
    failure_ = session_->failure();
    return;
  }

  // Asking for the accessibility bus starts it, as logging in to a desktop does; programs
  // started afterwards find it at once.
  QDBusConnection session =
      session_->connect(QStringLiteral("quillnest-session-") + QUuid::createUuid().toString());
  const QDBusReply<QString> reply =
      session.call(QDBusMessage::createMethodCall(
                       QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
                   QDBus::Block, 15000);
  if (reply.isValid()) accessibilityAddress_ = reply.value();
  if (accessibilityAddress_.isEmpty()) {
    failure_ = QStringLiteral("the accessibility bus did not start: ") + reply.error().message();
  }
}

QProcessEnvironment AccessibilityBus::environment() const {
  QProcessEnvironment environment = base_;
  if (session_) environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session_->address());
  environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
  return environment;
}

}  // namespace quillnest::testing
