#pragma once
// A thread for the long pieces of work that would otherwise hold the main thread, and with it
// the window (decoding a large feed, letting go of the one it replaced): one, made on first
// use, that runs what it is handed in order, and is joined as the application ends, once what
// it was handed has run. What goes there and what comes back both go through a std::mutex (the
// worker's queue, the main thread's mailbox), which ThreadSanitizer sees (see mailbox.h).

#include <functional>

namespace quillnest {

// Runs `job` on the worker thread, after the jobs handed over before it. Any thread. Once the
// worker has been joined, a job is kept unrun until the process ends (keepUnrun).
void runOnWorkerThread(std::function<void()> job);

}  // namespace quillnest
