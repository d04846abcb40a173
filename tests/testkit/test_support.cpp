#include "tests/testkit/test_support.h"

#include "tests/harness/event_waiting.h"

#include <QDir>
#include <QFile>

namespace quillnest::testing {

bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  return processEventsUntil(done, limit);
}

bool runToEnd(Task<void> task, std::chrono::milliseconds limit) {
  TaskHandle handle = std::move(task).start();
  if (spinUntil([&] { return handle->isFinished(); }, limit)) return true;
  handle->cancel();
  spinUntil([&] { return handle->isFinished(); }, std::chrono::seconds(10));
  return false;
}

QString unreachableText(TransportFailure::Kind kind, const QString& detail) {
  return QStringLiteral("连不上：") + describeTransportFailure(kind, detail);
}

std::unique_ptr<HttpSession> sessionTrusting(const QString& file) {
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
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) setVariable(it->first, it->second);
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QString sourcePath(const QString& relative) {
  return QDir(QStringLiteral(QUILLNEST_SOURCE_DIR)).filePath(relative);
}

QString sharedDataPath(const QString& relative) {
  const QDir shared(QStringLiteral(QUILLNEST_SHARED_DIR));
  if (!shared.exists()) return {};
  return shared.filePath(relative);
}

TemporarySettings::TemporarySettings() = default;

QString TemporarySettings::filePath() const {
  return dir_.filePath(QStringLiteral("Quillnest.conf"));
}

}  // namespace quillnest::testing
