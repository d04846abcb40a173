#pragma once
// Letting go of a large feed takes a while: its storage and its body go back to the system,
// for 100,000 entries some 200 MB unmapped in about 10 ms, and the thread that drops the last
// reference pays for it. releaseElsewhere() hands such a value to a worker thread, which lets
// go of it there, and the thread that replaced it goes on at once.
//
// Only for a value whose last reference moves with it, and whose other copies, if any, share
// it through atomic counts (std::shared_ptr, Qt's implicitly shared types): the worker's
// release then races with nothing.

#include <memory>
#include <utility>

namespace quillnest {

// Lets go of `held` on the worker thread (platform/runtime/worker_thread.h), after what it was
// handed before; in place when there is no application.
void releaseElsewhere(std::shared_ptr<const void> held);

template <class T>
void releaseValueElsewhere(T value) {
  releaseElsewhere(std::make_shared<const T>(std::move(value)));
}

// Returns once all that was handed over before the call has been let go of: for measurements
// of the process's memory.
void waitForReleases();

}  // namespace quillnest
