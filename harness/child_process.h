#pragma once
// Ending a program that a test, a benchmark or the harness started.

#include <QProcess>

#include <chrono>

namespace quillnest {

// Asks `process` to end (SIGTERM) and waits up to `grace` for it; kills it when it has not
// ended by then. Nothing when it is not running.
void endProcess(QProcess& process, std::chrono::milliseconds grace = std::chrono::seconds(5));

}  // namespace quillnest
