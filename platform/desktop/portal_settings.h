#pragma once
// The desktop's settings as its XDG desktop portal gives them (org.freedesktop.portal.Settings
// on org.freedesktop.portal.Desktop), for a few namespaces, kept up to date: read once in one
// call (ReadAll), then changed by the portal's SettingChanged signal, and read afresh whenever
// the portal comes onto the bus again. Nothing blocks: until the portal has answered, and on a
// bus where none answers, there are no values.

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class QDBusPendingCallWatcher;
class QDBusVariant;

namespace quillnest {

class PortalSettings : public QObject {
  Q_OBJECT

 public:
  // Follows the settings of `namespaces` (whole names, no patterns) of the portal on `bus`.
  PortalSettings(QDBusConnection bus, QStringList namespaces, QObject* parent = nullptr);
  ~PortalSettings() override;

  // The value of `key` in `space` as the portal last gave it, with any variant wrapping taken
  // off; invalid while the portal has given none.
  QVariant value(const QString& space, const QString& key) const;
  // Whether the portal has answered the last read, with settings or with an error (as a bus
  // without a portal does at once).
  bool answered() const { return answered_; }

 signals:
  // An answer came, or some value came, went or changed.
  void changed();

 private slots:
  void settingChanged(const QString& space, const QString& key, const QDBusVariant& value);

 private:
  void readAll();
  void takeAnswer(QDBusPendingCallWatcher& call);

  QDBusConnection bus_;
  QStringList namespaces_;
  QHash<QString, QVariantMap> values_;
  bool answered_ = false;
  QDBusServiceWatcher portalWatcher_;
  std::unique_ptr<QDBusPendingCallWatcher> pending_;
};

}  // namespace quillnest
