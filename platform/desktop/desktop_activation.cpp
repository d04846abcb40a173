#include "platform/desktop/desktop_activation.h"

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
// Platform data of our own: when the asker gives up, in nanoseconds of the monotonic clock,
// which every process of the machine shares. Other launchers send none.
constexpr char kDeadlineKey[] = "quillnest-deadline";

qint64 monotonicNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

ActivationRequest requestFrom(const QVariantMap& platformData) {
  return {platformData.value(QStringLiteral("activation-token")).toString(),
          platformData.value(QStringLiteral("desktop-startup-id")).toString()};
}

std::optional<qint64> deadlineIn(const QVariantMap& platformData) {
  bool ok = false;
  const qint64 deadline = platformData.value(QString::fromLatin1(kDeadlineKey)).toLongLong(&ok);
  return ok ? std::optional<qint64>(deadline) : std::nullopt;
}

// org.freedesktop.Application as the desktop entry standard describes it. Every way in
// opens a window: the app has no files or addresses to open and one action, "new-window".
class ApplicationObject : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

 public:
  explicit ApplicationObject(DesktopActivation* activation)
      : QObject(activation), activation_(activation) {}

 public slots:
  Q_SCRIPTABLE void Activate(const QVariantMap& platformData) { take(platformData); }

  Q_SCRIPTABLE void Open(const QStringList&, const QVariantMap&) {
    sendErrorReply(QDBusError::NotSupported, QStringLiteral("Quillnest opens no files."));
  }

  Q_SCRIPTABLE void ActivateAction(const QString& name, const QVariantList&,
                                   const QVariantMap& platformData) {
    if (name == QLatin1String(kNewWindowAction)) {
      take(platformData);
      return;
    }
    sendErrorReply(QDBusError::InvalidArgs,
                   QStringLiteral("Quillnest has no action \"%1\".").arg(name));
  }

 private:
  // A request that came too late is refused, so that its asker, should it still wait, knows
  // that it is to run alone.
  void take(const QVariantMap& platformData) {
    if (!activation_->received(requestFrom(platformData), deadlineIn(platformData))) {
      sendErrorReply(QDBusError::TimedOut, QStringLiteral("The request came too late."));
    }
  }

  DesktopActivation* activation_;
};

}  // namespace

ActivationRequest ActivationRequest::fromEnvironment() {
  return {qEnvironmentVariable("XDG_ACTIVATION_TOKEN"), qEnvironmentVariable("DESKTOP_STARTUP_ID")};
}

DesktopActivation::DesktopActivation(QDBusConnection bus, const QString& appId, Handler activate,
                                     QObject* parent)
    : QObject(parent), bus_(std::move(bus)), appId_(appId), activate_(std::move(activate)) {
  burst_ = new QTimer(this);
  burst_->setSingleShot(true);
  burst_->setInterval(kBurst);
  connect(burst_, &QTimer::timeout, this, [this] {
    if (std::optional<ActivationRequest> request = std::exchange(merged_, std::nullopt)) {
      serve(*request);
    }
  });
}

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

bool DesktopActivation::received(const ActivationRequest& request, std::optional<qint64> deadline) {
  // Its asker has run alone, or is about to: a window for it would be a second one for one
  // launch.
  if (deadline && monotonicNow() > *deadline) return false;
  if (burst_->isActive()) {
    merged_ = request;  // the latest launcher's token is the one the user waits on
    return true;
  }
  // From the event loop, so that the asker has its answer before the window is made.
  QTimer::singleShot(0, this, [this, request] { serve(request); });
  burst_->start();
  return true;
}

void DesktopActivation::serve(const ActivationRequest& request) {
  burst_->start();
  activate_(request);
}

DesktopActivation::Outcome DesktopActivation::claim(const ActivationRequest& request) {
  if (!bus_.isConnected() || bus_.interface() == nullptr) return Outcome::Alone;

  // The object is there before the name: a request that comes the moment the name is ours
  // finds it.
  auto* object = new ApplicationObject(this);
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
  // A tenth before the asker gives up: the call's timer may fire up to 5 % early, and the
  // instance's answer must reach the asker while it still waits. An instance that takes the
  // request later refuses it, and the asker runs alone.
  platformData.insert(QString::fromLatin1(kDeadlineKey),
                      monotonicNow() + std::chrono::nanoseconds(kForwardTimeout).count() * 9 / 10);
  QDBusMessage activate = QDBusMessage::createMethodCall(
      appId_, objectPath(appId_), QString::fromLatin1(kInterface), QStringLiteral("Activate"));
  activate << platformData;
  // BlockWithGui: the events of this process go on meanwhile (the instance may be this very
  // process's bus peer in a test).
  const QDBusMessage reply =
      bus_.call(activate, QDBus::BlockWithGui, static_cast<int>(kForwardTimeout.count()));
  return reply.type() == QDBusMessage::ReplyMessage ? Outcome::Forwarded : Outcome::Alone;
}

}  // namespace quillnest

#include "desktop_activation.moc"
