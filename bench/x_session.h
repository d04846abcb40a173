#pragma once
// A desktop session of its own for the benchmarks that run the app as a person does: a private
// X server (Xvfb, on a display that it picks itself), a window manager (openbox, so that a
// window takes the focus and keys reach it) and a private session bus (no service is started
// on demand). Everything is stopped with the object.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace quillnest::bench {

class XSession {
 public:
  XSession();
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // Empty when the session is up; otherwise what kept it from starting.
  QString failure() const { return failure_; }
  // The environment of a client of this session: the display, QT_QPA_PLATFORM=xcb and the
  // bus, and none of the caller's desktop.
  QProcessEnvironment environment() const;
  // Runs xdotool with `arguments`; its standard output, or nothing when it failed.
  std::optional<QString> xdotool(const QStringList& arguments) const;

 private:
  QString failure_;
  QString display_;
  QString busAddress_;
  QTemporaryDir folder_;
  std::unique_ptr<QProcess> server_, windowManager_, bus_;
};

}  // namespace quillnest::bench
