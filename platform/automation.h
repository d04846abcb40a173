#pragma once
// For programs that drive the app without a person: the tests, the screenshot tool and the
// benchmarks. The app itself uses none of this.

#include <QString>

#include <chrono>
#include <functional>

namespace quillnest {

// Processes events until `done()` holds or `limit` passes; returns whether it held. Runs a
// loop of its own (rather than bare processEvents calls), so that objects handed to
// deleteLater() meanwhile are really deleted.
bool processEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// Points the user's configuration, data and cache folders into the folder `home` and clears
// any proxy from the environment (such programs talk to 127.0.0.1 only), so that nothing
// reads or writes the user's real files. Before the application exists: Qt reads these
// folders once.
void useScratchEnvironment(const QString& home);

}  // namespace quillnest
