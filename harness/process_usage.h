#pragma once
// What the kernel tells of another process's use of the machine, from /proc: its resident
// size, and the processor time it has used, by which a test sees that it has gone idle.

#include <QtGlobal>

#include <chrono>
#include <optional>

namespace quillnest {

// The resident size (VmRSS) of the process `pid` in bytes; nothing when it cannot be read.
std::optional<qint64> residentBytes(qint64 pid);
// The processor time, user and system, that the process `pid` has used so far, in clock
// ticks; nothing when it cannot be read.
std::optional<qint64> processorTicks(qint64 pid);
// Waits, processing events, until the process `pid` has used no processor time for `quiet`;
// false when it has not by `limit`, or has gone.
bool waitUntilIdle(qint64 pid, std::chrono::milliseconds quiet, std::chrono::milliseconds limit);

}  // namespace quillnest
