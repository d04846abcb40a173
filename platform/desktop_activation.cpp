#include "platform/desktop_activation.h"

#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

#include <utility>

namespace quillnest {
namespace {

constexpr char kInterface[] = "org.freedesktop.Application";
constexpr char kNewWindowAction[] = "new-window";
// Long enough for an instance that is busy starting up, short enough that a launcher's click
// on a hung instance ends in a window of its own.
constexpr int kForwardTimeoutMs = 10000;

ActivationRequest requestFrom(const QVariantMap& platformData) {
  return {platformData.value(QStringLiteral("activation-token")).toString(),
          platformData.value(QStringLiteral("desktop-startup-id")).toString()};
}

// org.freedesktop.Application as the desktop entry standard describes it. Every way in
// opens a window: the app has no files or addresses to open and one action, "new-window".
class ApplicationObject : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

 public:
  ApplicationObject(DesktopActivation::Handler activate, QObject* parent)
      : QObject(parent), activate_(std::move(activate)) {}

 public slots:
  Q_SCRIPTABLE void Activate(const QVariantMap& platformData) {
    activate_(requestFrom(platformData));
  }

  Q_SCRIPTABLE void Open(const QStringList&, const QVariantMap&) {
    sendErrorReply(QDBusError::NotSupported, QStringLiteral("Quillnest opens no files."));
  }

  Q_SCRIPTABLE void ActivateAction(const QString& name, const QVariantList&,
                                   const QVariantMap& platformData) {
    if (name == QLatin1String(kNewWindowAction)) {
      activate_(requestFrom(platformData));
      return;
    }
    sendErrorReply(QDBusError::InvalidArgs,
                   QStringLiteral("Quillnest has no action \"%1\".").arg(name));
  }

 private:
  DesktopActivation::Handler activate_;
};

}  // namespace

ActivationRequest ActivationRequest::fromEnvironment() {
  return {qEnvironmentVariable("XDG_ACTIVATION_TOKEN"), qEnvironmentVariable("DESKTOP_STARTUP_ID")};
}

DesktopActivation::DesktopActivation(QDBusConnection bus, const QString& appId, Handler activate,
                                     QObject* parent)
    : QObject(parent), bus_(std::move(bus)), appId_(appId), activate_(std::move(activate)) {}

DesktopActivation::~DesktopActivation() {
  if (!registered_) return;
  bus_.unregisterObject(objectPath(appId_));
  bus_.unregisterService(appId_);
}

QString DesktopActivation::objectPath(const QString& appId) {
  QString path = QLatin1Char('/') + appId;
  path.replace(QLatin1Char('.'), QLatin1Char('/'));
  path.replace(QLatin1Char('-'), QLatin1Char('_'));
  return path;
}

DesktopActivation::Outcome DesktopActivation::claim(const ActivationRequest& request) {
  if (!bus_.isConnected() || bus_.interface() == nullptr) return Outcome::Alone;

  // The object is there before the name: a request that comes the moment the name is ours
  // finds it.
  auto* object = new ApplicationObject(activate_, this);
  if (!bus_.registerObject(objectPath(appId_), object, QDBusConnection::ExportScriptableSlots)) {
    return Outcome::Alone;
  }
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> owned =
      bus_.interface()->registerService(appId_, QDBusConnectionInterface::DontQueueService,
                                        QDBusConnectionInterface::DontAllowReplacement);
  if (owned.isValid() && owned.value() == QDBusConnectionInterface::ServiceRegistered) {
    registered_ = true;
    return Outcome::Instance;
  }
  bus_.unregisterObject(objectPath(appId_));

  QVariantMap platformData;
  if (!request.activationToken.isEmpty()) {
    platformData.insert(QStringLiteral("activation-token"), request.activationToken);
  }
  if (!request.startupId.isEmpty()) {
    platformData.insert(QStringLiteral("desktop-startup-id"), request.startupId);
  }
  QDBusMessage activate = QDBusMessage::createMethodCall(
      appId_, objectPath(appId_), QString::fromLatin1(kInterface), QStringLiteral("Activate"));
  activate << platformData;
  // BlockWithGui: the events of this process go on meanwhile (the instance may be this very
  // process's bus peer in a test).
  const QDBusMessage reply = bus_.call(activate, QDBus::BlockWithGui, kForwardTimeoutMs);
  return reply.type() == QDBusMessage::ReplyMessage ? Outcome::Forwarded : Outcome::Alone;
}

}  // namespace quillnest

#include "desktop_activation.moc"
