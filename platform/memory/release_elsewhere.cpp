#include "platform/memory/release_elsewhere.h"

#include "platform/runtime/worker_thread.h"

#include <QCoreApplication>

#include <future>

namespace quillnest {

void releaseElsewhere(std::shared_ptr<const void> held) {
  if (!held || QCoreApplication::instance() == nullptr) return;
  runOnWorkerThread([held = std::move(held)]() mutable { held.reset(); });
}

void waitForReleases() {
  if (QCoreApplication::instance() == nullptr) return;
  // The worker runs its jobs in order: once this one has run, so have the releases before it.
  std::promise<void> reached;
  std::future<void> done = reached.get_future();
  runOnWorkerThread([&reached] { reached.set_value(); });
  done.wait();
}

}  // namespace quillnest
