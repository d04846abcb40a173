#include "platform/runtime/worker_thread.h"

#include "platform/runtime/mailbox.h"

#include <QCoreApplication>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace quillnest {
namespace {

class WorkerThread {
 public:
  WorkerThread() : thread_([this] { run(); }) {}

  void post(std::function<void()> job) {
    {
      const std::lock_guard lock(mutex_);
      if (!stopping_) {
        jobs_.push_back(std::move(job));
        wake_.notify_one();
        return;
      }
    }
    keepUnrun(std::move(job));
  }

  // Lets the jobs handed over so far run, then ends the thread and waits for it.
  void stop() {
    {
      const std::lock_guard lock(mutex_);
      if (stopping_) return;
      stopping_ = true;
      wake_.notify_one();
    }
    thread_.join();
  }

 private:
  void run() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;  // guarded by mutex_
  bool stopping_ = false;                   // guarded by mutex_
  std::thread thread_;                      // last: it runs once the rest is made
};

// Never destroyed; joined as the application ends, before Qt's globals go.
WorkerThread& worker() {
  static auto* const made = [] {
    auto* thread = new WorkerThread();
    if (QCoreApplication::instance() != nullptr) qAddPostRoutine([] { worker().stop(); });
    return thread;
  }();
  return *made;
}

}  // namespace

void runOnWorkerThread(std::function<void()> job) { worker().post(std::move(job)); }

}  // namespace quillnest
