#pragma once
// Waiting on the main thread's event loop, for programs that drive the app without a person:
// the tests, the screenshot tool and the benchmarks. The app itself never waits like this.

#include <chrono>
#include <functional>

namespace quillnest {

// Processes events until `done()` holds or `limit` passes; returns whether it held. Runs a
// loop of its own (rather than bare processEvents calls), so that objects handed to
// deleteLater() meanwhile are really deleted.
bool processEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

}  // namespace quillnest
