#pragma once
// For programs that run the app's code without a person: the tests, the screenshot tool and
// the benchmarks.

#include <QString>

namespace quillnest {

// Points the user's configuration, data and cache folders into the folder `home` and clears
// any proxy from the environment (such programs talk to 127.0.0.1 only), so that nothing
// reads or writes the user's real files. Before the application exists: Qt reads these
// folders once.
void useScratchEnvironment(const QString& home);

}  // namespace quillnest
