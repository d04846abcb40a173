// What is handed over to be let go of elsewhere goes on a worker thread, and the waiting for it
// ends only once it has gone.

#include "platform/memory/release_elsewhere.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace quillnest::testing {
namespace {

// Writes down the thread that let go of it; slow to let go of, like a large feed.
struct Noted {
  explicit Noted(std::atomic<QThread*>* on) : releasedOn(on) {}
  Noted(Noted&& other) noexcept : releasedOn(std::exchange(other.releasedOn, nullptr)) {}
  ~Noted() {
    if (releasedOn == nullptr) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    releasedOn->store(QThread::currentThread());
  }
  std::atomic<QThread*>* releasedOn;
};

TEST(ReleaseElsewhereTest, LetsGoOnAnotherThreadAndTheWaitEndsAfterIt) {
  std::vector<std::atomic<QThread*>> releasedOn(3);
  for (auto& on : releasedOn) releaseValueElsewhere(Noted(&on));
  waitForReleases();
  for (const auto& on : releasedOn) {
    ASSERT_NE(on.load(), nullptr) << "the wait ended before the value was let go of";
    EXPECT_NE(on.load(), QCoreApplication::instance()->thread());
  }
}

}  // namespace
}  // namespace quillnest::testing
