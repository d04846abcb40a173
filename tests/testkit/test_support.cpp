#include "tests/testkit/test_support.h"

#include "platform/event_wait.h"

#include <QDir>

namespace quillnest::testing {

bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  return processEventsUntil(done, limit);
}

void useScratchEnvironment(const QTemporaryDir& home) {
  qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
  qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toLocal8Bit());
  for (const char* name :
       {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"}) {
    qunsetenv(name);
  }
}

bool runToEnd(Task<void> task, std::chrono::milliseconds limit) {
  TaskHandle handle = std::move(task).start();
  return spinUntil([&] { return handle->isFinished(); }, limit);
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
