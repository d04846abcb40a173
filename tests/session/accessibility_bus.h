#pragma once
// A private D-Bus session bus with at-spi2-core's accessibility bus on it, as a desktop session
// has: a Qt program started in its environment puts its accessible tree on that bus, where a
// screen reader (or a test's AtspiClient) reads it and calls its actions. The buses, the
// accessibility bus launcher and the registry are private to the object and end with it.

#include "harness/private_session_bus.h"

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace quillnest::testing {

class AccessibilityBus {
 public:
  // `environment` is the one the buses' programs run in (a display's, usually), and the base
  // of environment().
  explicit AccessibilityBus(const QProcessEnvironment& environment);

  // Empty when both buses are up; otherwise what kept them from starting.
  QString failure() const { return failure_; }
  QString accessibilityAddress() const { return accessibilityAddress_; }

  // The environment for a program on these buses, with Qt's accessibility bridge switched on
  // as a running screen reader switches it on.
  QProcessEnvironment environment() const;

 private:
  QProcessEnvironment base_;
  QString failure_;
  QString accessibilityAddress_;
  QTemporaryDir runtimeDir_;
  std::unique_ptr<PrivateSessionBus> session_;
};

}  // namespace quillnest::testing
