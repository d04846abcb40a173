/*
 * Waits on a condition inside a nested event loop, and redirects the environment to a scratch
 * home.
 */
#include "platform/automation.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace quillnest {

bool processEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  if (done()) return true;
  const QDeadlineTimer deadline(limit);
  QEventLoop loop;
  QTimer poll;
  // `done` is polled every 5 ms, so it runs many times and the wait may overrun `limit` slightly.
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done() || deadline.hasExpired()) loop.quit();
  });
  poll.start();
  loop.exec();
  // Asked afresh, because the loop also quits at the deadline.
  return done();
}

void useScratchEnvironment(const QString& home) {
  qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toLocal8Bit());
  qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/cache")).toLocal8Bit());
  for (const char* name :
       {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"}) {
    qunsetenv(name);
  }
}

}  // namespace quillnest
