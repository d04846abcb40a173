/*
 * Plays the desktop's settings portal from a nested map of namespace to key to value. Changing a
 * setting updates the map first and then sends the signal, so a listener that reads back sees the
 * new value. The read slots answer from the same map and share one counter. Settings outlast a
 * stop and restart, since they belong to the object and not to its registration.
 */
#include "tests/testkit/fake_desktop_portal.h"

#include <QDBusMetaType>

namespace quillnest::testing {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

}  // namespace

FakeDesktopPortal::FakeDesktopPortal(QDBusConnection bus) : bus_(std::move(bus)) {
  // Before the object is exported: its signal is relayed only with every type known.
  qRegisterMetaType<QDBusVariant>();
  qDBusRegisterMetaType<PortalSettingsMap>();
  startServing();
}

FakeDesktopPortal::~FakeDesktopPortal() { stopServing(); }

bool FakeDesktopPortal::startServing() {
  // The object goes up before the name, so whoever sees the name appear can call it at once.
  serving_ =
      bus_.registerObject(kPath, this,
                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
      bus_.registerService(kService);
  return serving_;
}

void FakeDesktopPortal::stopServing() {
  bus_.unregisterService(kService);
  bus_.unregisterObject(kPath);
  serving_ = false;
}

void FakeDesktopPortal::set(const QString& space, const QString& key, const QVariant& value) {
  settings_[space].insert(key, value);
  emit SettingChanged(space, key, QDBusVariant(value));
}

PortalSettingsMap FakeDesktopPortal::ReadAll(const QStringList& namespaces) {
  ++reads_;
  PortalSettingsMap asked;
  for (auto space = settings_.cbegin(); space != settings_.cend(); ++space) {
    if (namespaces.isEmpty() || namespaces.contains(space.key())) {
      asked.insert(space.key(), space.value());
    }
  }
  return asked;
}

QDBusVariant FakeDesktopPortal::ReadOne(const QString& space, const QString& key) {
  ++reads_;
  const QVariant value = settings_.value(space).value(key);
  if (!value.isValid()) {
    // sendErrorReply answers the call itself, so the value returned below is not sent; the 0 is
    // there because an invalid QVariant cannot travel in a D-Bus message.
    sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                   QStringLiteral("Requested setting not found"));
  }
  return QDBusVariant(value.isValid() ? value : QVariant(0));
}

// The older call wraps the value in a second variant.
QDBusVariant FakeDesktopPortal::Read(const QString& space, const QString& key) {
  return QDBusVariant(QVariant::fromValue(ReadOne(space, key)));
}

}  // namespace quillnest::testing
