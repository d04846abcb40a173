#include "tests/testkit/test_support.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTimer>

namespace quillnest::testing {

namespace {

// Runs the event loop until the task of `handle` has run to its end or `limit` passes. The loop
// wakes as the task ends rather than looking every few milliseconds, so a task that talks to a
// server on this same thread, which only moves on as the loop turns, runs at full speed.
bool waitForEnd(const TaskHandle& handle, std::chrono::milliseconds limit) {
  if (handle->isFinished()) return true;
  QEventLoop loop;
  // When the limit passes first, the callback can still run after this function has returned. The
  // guarded pointer is null by then, so the destroyed loop is not touched.
  const QPointer<QEventLoop> waiting(&loop);
  handle->whenFinished([waiting] {
    if (waiting) waiting->quit();
  });
  QTimer::singleShot(limit, &loop, &QEventLoop::quit);
  loop.exec();
  // The loop is left both at the task's end and at the limit, so the handle is asked which it was.
  return handle->isFinished();
}

}  // namespace

bool runToEnd(Task<void> task, std::chrono::milliseconds limit) {
  TaskHandle handle = std::move(task).start();
  if (waitForEnd(handle, limit)) return true;
  handle->cancel();
  // The answer stays false even if the task ends during this second wait, which adds at most ten
  // seconds.
  waitForEnd(handle, std::chrono::seconds(10));
  return false;
}

QString unreachableText(TransportFailure::Kind kind, const QString& detail) {
  return QStringLiteral("连不上：") + describeTransportFailure(kind, detail);
}

std::unique_ptr<HttpSession> sessionTrusting(const QString& file) {
  // An unset variable is told from an empty one, so that it is removed again afterwards and not
  // left behind as an empty string.
  const std::optional<QByteArray> previous = qEnvironmentVariableIsSet("SSL_CERT_FILE")
                                                 ? std::optional(qgetenv("SSL_CERT_FILE"))
                                                 : std::nullopt;
  qputenv("SSL_CERT_FILE", file.toLocal8Bit());
  auto session = std::make_unique<HttpSession>();
  if (previous) {
    qputenv("SSL_CERT_FILE", *previous);
  } else {
    qunsetenv("SSL_CERT_FILE");
  }
  return session;
}

namespace {

void setVariable(const char* name, const std::optional<QByteArray>& value) {
  if (value) {
    qputenv(name, *value);
  } else {
    qunsetenv(name);
  }
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(
    std::initializer_list<std::pair<const char*, std::optional<QByteArray>>> variables) {
  for (const auto& [name, value] : variables) {
    saved_.emplace_back(name, qEnvironmentVariableIsSet(name)
                                  ? std::optional<QByteArray>(qgetenv(name))
                                  : std::nullopt);
    setVariable(name, value);
  }
}

ScopedEnvironment::~ScopedEnvironment() {
  // Backwards, so that a name listed twice gets its first value back: with A=1 outside, setting
  // A=2 and then A=3 saves 1 and 2, and undoing restores 2 and then 1.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) setVariable(it->first, it->second);
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // A short write counts as failure too; the old contents are gone by then, since opening
  // truncates.
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QString sourcePath(const QString& relative) {
  return QDir(QStringLiteral(QUILLNEST_SOURCE_DIR)).filePath(relative);
}

bool underEmulation() { return qEnvironmentVariableIsSet("QUILLNEST_EMULATED"); }

TemporarySettings::TemporarySettings() = default;

QString TemporarySettings::filePath() const {
  return dir_.filePath(QStringLiteral("Quillnest.conf"));
}

}  // namespace quillnest::testing
