#include "platform/desktop/portal_settings.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace quillnest {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

// Portals of older versions wrap a value in a second variant (Read does so by its definition).
QVariant unwrapped(QVariant value) {
  while (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
    value = value.value<QDBusVariant>().variant();
  }
  return value;
}

}  // namespace

PortalSettings::PortalSettings(QDBusConnection bus, QStringList namespaces, QObject* parent)
    : QObject(parent),
      bus_(std::move(bus)),
      namespaces_(std::move(namespaces)),
      portalWatcher_(kService, bus_, QDBusServiceWatcher::WatchForOwnerChange) {
  // The slot's argument type must be known before the connection is made.
  qRegisterMetaType<QDBusVariant>();
  // Before the first read, so that no change made meanwhile is missed.
  bus_.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
               SLOT(settingChanged(QString, QString, QDBusVariant)));
  connect(&portalWatcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& newOwner) {
            // A portal that went away took its values with it; a new one is read afresh.
            pending_.reset();
            values_.clear();
            answered_ = newOwner.isEmpty();
            emit changed();
            if (!newOwner.isEmpty()) readAll();
          });
  readAll();
}

PortalSettings::~PortalSettings() {
  bus_.disconnect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(settingChanged(QString, QString, QDBusVariant)));
}

QVariant PortalSettings::value(const QString& space, const QString& key) const {
  const auto found = values_.constFind(space);
  return found == values_.constEnd() ? QVariant() : found->value(key);
}

void PortalSettings::readAll() {
  if (!bus_.isConnected()) {
    answered_ = true;
    return;
  }
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("ReadAll"));
  call << namespaces_;
  pending_ = std::make_unique<QDBusPendingCallWatcher>(bus_.asyncCall(call));
  connect(pending_.get(), &QDBusPendingCallWatcher::finished, this,
          [this](QDBusPendingCallWatcher* finished) { takeAnswer(*finished); });
}

void PortalSettings::takeAnswer(QDBusPendingCallWatcher& call) {
  const QDBusMessage reply = call.reply();
  answered_ = true;
  // An error (no portal, or one without settings) or an answer of another shape gives nothing.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != u"a{sa{sv}}") {
    values_.clear();
    emit changed();
    return;
  }
  const auto answer = reply.arguments().constFirst().value<QDBusArgument>();
  QHash<QString, QVariantMap> values;
  answer.beginMap();
  while (!answer.atEnd()) {
    QString space;
    QVariantMap settings;
    answer.beginMapEntry();
    answer >> space >> settings;
    answer.endMapEntry();
    if (!namespaces_.contains(space)) continue;
    for (QVariant& setting : settings) setting = unwrapped(setting);
    values.insert(space, settings);
  }
  answer.endMap();
  values_ = std::move(values);
  emit changed();
}

void PortalSettings::settingChanged(const QString& space, const QString& key,
                                    const QDBusVariant& value) {
  if (!namespaces_.contains(space)) return;
  values_[space].insert(key, unwrapped(value.variant()));
  emit changed();
}

}  // namespace quillnest
