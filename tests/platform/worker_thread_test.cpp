// The worker thread runs what it is handed off the main thread, in the order handed over, and a
// task that waits for it goes on on the main thread.

#include "platform/runtime/worker_thread.h"
#include "platform/runtime/task.h"
#include "tests/testkit/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <memory>
#include <mutex>
#include <vector>

namespace quillnest::testing {
namespace {

TEST(WorkerThreadTest, RunsJobsInOrderOffTheMainThreadAndTheTaskGoesOnOnTheMainThread) {
  struct Seen {
    std::mutex mutex;
    std::vector<int> order;
    std::vector<QThread*> threads;
  };
  auto seen = std::make_shared<Seen>();
  QThread* resumedOn = nullptr;
  auto task = [&]() -> Task<void> {
    co_await suspendWithControl([&seen](const TaskHandle&, auto resume) {
      for (int job = 0; job < 3; ++job) {
        runOnWorkerThread([seen, job, resume] {
          {
            const std::lock_guard lock(seen->mutex);
            seen->order.push_back(job);
            seen->threads.push_back(QThread::currentThread());
          }
          if (job == 2) resume();
        });
      }
    });
    resumedOn = QThread::currentThread();
  };
  ASSERT_TRUE(runToEnd(task()));
  const std::lock_guard lock(seen->mutex);
  EXPECT_EQ(seen->order, (std::vector<int>{0, 1, 2}));
  for (QThread* thread : seen->threads) EXPECT_NE(thread, QCoreApplication::instance()->thread());
  EXPECT_EQ(resumedOn, QCoreApplication::instance()->thread());
}

}  // namespace
}  // namespace quillnest::testing
