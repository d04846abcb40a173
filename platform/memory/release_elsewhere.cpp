#include "platform/memory/release_elsewhere.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <condition_variable>
#include <mutex>

namespace quillnest {
namespace {

// How many releases are under way. Never destroyed: one may end while the process exits.
struct Releases {
  std::mutex mutex;
  std::condition_variable allDone;
  int underWay = 0;
};

Releases& releases() {
  static auto* const state = new Releases();
  return *state;
}

}  // namespace

void releaseElsewhere(std::shared_ptr<const void> held) {
  if (!held || QCoreApplication::instance() == nullptr) return;
  Releases& state = releases();
  {
    const std::lock_guard lock(state.mutex);
    ++state.underWay;
  }
  // Qt's own pool, which the application waits for as it ends.
  QThreadPool::globalInstance()->start([held = std::move(held), &state]() mutable {
    held.reset();
    const std::lock_guard lock(state.mutex);
    if (--state.underWay == 0) state.allDone.notify_all();
  });
}

void waitForReleases() {
  Releases& state = releases();
  std::unique_lock lock(state.mutex);
  state.allDone.wait(lock, [&state] { return state.underWay == 0; });
}

}  // namespace quillnest
