#pragma once
// A desktop portal of a test's own, holding whatever settings the test gives it: it owns
// org.freedesktop.portal.Desktop on a bus and answers org.freedesktop.portal.Settings there
// (ReadAll, Read, ReadOne; SettingChanged on every change), as a desktop's portal does.

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace quillnest::testing {

using PortalSettingsMap = QMap<QString, QVariantMap>;

class FakeDesktopPortal : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  // Serves on `bus` (a connection of the test's own) from the start.
  explicit FakeDesktopPortal(QDBusConnection bus);
  ~FakeDesktopPortal() override;

  // False when the bus would not give the portal's name.
  bool serving() const { return serving_; }
  // Takes the name off the bus and puts it back, as a desktop does when its portal restarts.
  void stopServing();
  bool startServing();

  // Sets a value, announcing it with SettingChanged.
  void set(const QString& space, const QString& key, const QVariant& value);
  // How many times the settings were asked for.
  int reads() const { return reads_; }

 public slots:
  PortalSettingsMap ReadAll(const QStringList& namespaces);
  QDBusVariant Read(const QString& space, const QString& key);
  QDBusVariant ReadOne(const QString& space, const QString& key);

 signals:
  void SettingChanged(const QString& space, const QString& key, const QDBusVariant& value);

 private:
  QDBusConnection bus_;
  bool serving_ = false;
  int reads_ = 0;
  PortalSettingsMap settings_;
};

}  // namespace quillnest::testing
