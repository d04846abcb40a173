#pragma once
// A D-Bus session bus of a test's own: a dbus-daemon listening in a private folder, with no
// services to start on demand (so no real desktop service ever answers on it), stopped with
// the object.

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace quillnest::testing {

class PrivateSessionBus {
 public:
  PrivateSessionBus();
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  // Empty when the bus is up; otherwise what kept it from starting.
  QString failure() const { return failure_; }
  // For DBUS_SESSION_BUS_ADDRESS.
  QString address() const { return address_; }
  // A new connection of this process to the bus, known in this process by `name`; closed
  // when the bus goes.
  QDBusConnection connect(const QString& name);

 private:
  QString failure_;
  QString address_;
  QStringList connections_;
  QTemporaryDir folder_;
  QProcess daemon_;
};

}  // namespace quillnest::testing
