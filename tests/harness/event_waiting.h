#pragma once
// Waiting on the event loop, for programs that drive the app without a person.

#include <chrono>
#include <functional>

namespace quillnest {

// Processes events until `done()` holds or `limit` passes; returns whether it held. Runs a
// loop of its own (rather than bare processEvents calls), so that objects handed to
// deleteLater() meanwhile are really deleted.
bool processEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

}  // namespace quillnest
