#pragma once
// Work handed from one thread to another: a mailbox is a queue of jobs of its own, run by the
// event loop of the thread the mailbox lives in, in the order they were posted.
//
// Qt's queued calls would do the same, but they order the hand-over with locks that
// ThreadSanitizer cannot see (Qt is not built with it), so `scripts/test --threads` would take
// every job for a race. Here the jobs go through a std::mutex, and Qt's event loop only wakes
// the receiving thread, with an event made under that lock.

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

namespace quillnest {

class Mailbox : public QObject {
 public:
  Mailbox();
  // Jobs that never ran are kept, never to run, until the process ends: each may hold a task
  // waiting for it, whose code would run after what it belongs to is gone.
  ~Mailbox() override;
  Mailbox(const Mailbox&) = delete;
  Mailbox& operator=(const Mailbox&) = delete;

  // Runs `job` on the mailbox's thread, after the jobs posted before it. Any thread. Without an
  // application (any more), the job is kept as above.
  void post(std::function<void()> job);

  // Runs the jobs posted so far here and now, rather than from the event loop. The mailbox's
  // thread only.
  void runWaiting();

 protected:
  bool event(QEvent* event) override;

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> jobs_;  // guarded by mutex_
};

// The main thread's mailbox: made on first use and kept until the process ends.
Mailbox& mainThreadMailbox();

// Keeps `job`, never to run, until the process ends (see ~Mailbox). Any thread.
void keepUnrun(std::function<void()> job);

}  // namespace quillnest
