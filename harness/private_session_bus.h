#pragma once
// A D-Bus session bus of a test's own: a dbus-daemon listening in a private folder, stopped
// with the object. By default it starts no services on demand, so no real desktop service
// ever answers on it; a test that wants the desktop's own services (at-spi2-core's
// accessibility bus) asks for them.

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace quillnest {

class PrivateSessionBus {
 public:
  struct Options {
    // Start the services installed for desktop sessions when someone asks for them.
    bool desktopServices = false;
    // What the daemon, and so every service it starts, runs in.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  };

  PrivateSessionBus();
  explicit PrivateSessionBus(const Options& options);
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  // Empty when the bus is up; otherwise what kept it from starting.
  QString failure() const { return failure_; }
  // For DBUS_SESSION_BUS_ADDRESS.
  QString address() const { return address_; }
  // `base` with this bus as its session bus.
  QProcessEnvironment environment(QProcessEnvironment base) const;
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

}  // namespace quillnest
