#include "tests/testkit/test_support.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>

namespace quillnest::testing {

bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  if (done()) return true;
  const QDeadlineTimer deadline(limit);
  // A loop of its own (rather than bare processEvents calls) so that objects handed to
  // deleteLater() by the code under test are really deleted meanwhile.
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done() || deadline.hasExpired()) loop.quit();
  });
  poll.start();
  loop.exec();
  return done();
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
