/*
 * Checks the condition at once, then every 5 ms from a timer inside a nested event loop, so a wait
 * may run slightly past its limit.
 */
#include "tests/harness/event_waiting.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace quillnest {

bool processEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  if (done()) return true;
  const QDeadlineTimer deadline(limit);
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

}  // namespace quillnest
