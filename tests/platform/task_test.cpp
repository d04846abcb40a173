#include "platform/runtime/task.h"

#include "tests/testkit/test_support.h"

#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace quillnest {
namespace {

using namespace std::chrono_literals;
using testing::runToEnd;

// Completes on a later turn of the event loop with `value`.
Task<int> later(int value) {
  co_await suspendWithControl(
      [](const TaskHandle&, auto resume) { QTimer::singleShot(0, resume); });
  co_return value;
}

// A leaf that only ends when cancelled; its hook records that it ran.
struct Interruptible {
  int hookRuns = 0;
  bool suspended = false;

  Task<void> wait() {
    co_await suspendWithControl([this](const TaskHandle& control, auto resume) {
      suspended = true;
      control->setCancelHook([this, resume] {
        ++hookRuns;
        resume();
      });
    });
  }
};

// A started task that nothing awaits has nowhere to hand a failure: an exception that escapes
// it ends the process, saying what it was, rather than vanishing with the task's frame.
TEST(MainTaskDeathTest, ExceptionEscapingAStartedTaskEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto failing = []() -> Task<void> {
    co_await later(0);
    throw std::runtime_error("the feed was never there");
  };
  EXPECT_DEATH(
      {
        const TaskHandle handle = failing().start();
        (void)QTest::qWaitFor([&] { return handle->isFinished(); }, testing::kWaitLimitMs);
      },
      "exception.*the feed was never there");
}

TEST(MainTask, RunsNothingUntilStarted) {
  bool ran = false;
  auto body = [](bool& flag) -> Task<void> {
    flag = true;
    co_return;
  };
  Task<void> task = body(ran);
  EXPECT_FALSE(ran);
  const TaskHandle handle = std::move(task).start();
  // Runs on its own up to its first suspension; this one has none.
  EXPECT_TRUE(ran);
  EXPECT_TRUE(handle->isFinished());
}

TEST(MainTask, AwaitsChainOfTasksAndTheirFailures) {
  auto inner = []() -> Task<int> { co_return co_await later(20) + 1; };
  auto failing = []() -> Task<int> {
    co_await later(0);
    throw std::runtime_error("broken");
  };
  auto outer = [&]() -> Task<int> {
    const int first = co_await inner();
    int second = 0;
    try {
      second = co_await failing();
    } catch (const std::runtime_error&) {
      second = 100;
    }
    co_return first * 2 + second;
  };
  EXPECT_EQ(runToEnd(outer()), 142);
}

TEST(MainTask, CancellationReachesTheLeafOfTheChain) {
  Interruptible leaf;
  bool sawCancelled = false;
  auto middle = [&]() -> Task<void> { co_await leaf.wait(); };
  auto outer = [&]() -> Task<void> {
    co_await middle();
    co_await later(0);
    const TaskHandle control = co_await currentTaskControl();
    sawCancelled = control->isCancelled();
  };
  const TaskHandle handle = outer().start();
  ASSERT_TRUE(leaf.suspended);
  EXPECT_FALSE(handle->isFinished());

  handle->cancel();
  handle->cancel();
  ASSERT_TRUE(QTest::qWaitFor([&] { return handle->isFinished(); }, testing::kWaitLimitMs));
  EXPECT_EQ(leaf.hookRuns, 1);
  EXPECT_TRUE(sawCancelled);
}

TEST(MainTask, CancellingAFinishedTaskDoesNothing) {
  const TaskHandle handle = later(1).start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return handle->isFinished(); }, testing::kWaitLimitMs));
  handle->cancel();
  EXPECT_FALSE(handle->isCancelled());
}

TEST(MainTask, WhenFinishedCallsBackOnceAtTheEnd) {
  int calls = 0;
  const TaskHandle handle = later(1).start();
  handle->whenFinished([&] { ++calls; });
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return handle->isFinished(); }, testing::kWaitLimitMs));
  EXPECT_EQ(calls, 1);

  handle->whenFinished([&] { calls += 10; });  // already over: at once
  EXPECT_EQ(calls, 11);
}

TEST(MainTask, ResumesOnTheMainThreadWhenFinishedElsewhere) {
  std::thread worker;
  QThread* resumedOn = nullptr;
  QThread* finishedOn = nullptr;
  auto offThread = [&]() -> Task<void> {
    co_await suspendWithControl([&](const TaskHandle&, auto resume) {
      worker = std::thread([resume, &finishedOn] {
        finishedOn = QThread::currentThread();
        resume();
      });
    });
    resumedOn = QThread::currentThread();
  };
  EXPECT_TRUE(runToEnd(offThread()));
  worker.join();
  EXPECT_NE(finishedOn, QCoreApplication::instance()->thread());
  EXPECT_EQ(resumedOn, QCoreApplication::instance()->thread());
}

// Work put off after the main thread was held for a while comes after everything that came
// due meanwhile: a timer that expired (as a window's next frame does) and what was posted.
TEST(MainThread, WorkAfterPendingEventsComesAfterWhatCameDue) {
  std::vector<std::string> order;
  QTimer::singleShot(2ms, Qt::PreciseTimer, [&] { order.push_back("timer"); });
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&] { order.push_back("posted"); }, Qt::QueuedConnection);
  // Long work on the main thread, during which the timer comes due.
  const auto until = std::chrono::steady_clock::now() + 10ms;
  while (std::chrono::steady_clock::now() < until) {
  }
  bool done = false;
  runAfterPendingEvents(QCoreApplication::instance(), [&] {
    order.push_back("task");
    done = true;
  });
  EXPECT_TRUE(order.empty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, testing::kWaitLimitMs));
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order.back(), "task");
}

}  // namespace
}  // namespace quillnest
