#pragma once
// The platform's network thread: the one thread where the HTTP sessions' managers live and
// their requests are carried out, so that receiving a body, inflating it and reading or writing
// the cache's files never hold the main thread. Only a finished answer goes to the main thread.
//
// Started on first use and stopped as the application goes, from a post routine of the
// QCoreApplication (while the application object still exists): first whatever was handed
// to onStop() runs on the thread (the sessions end the requests in flight and let go of their
// managers, and so of Qt's own thread behind each), then what that handed to the main thread
// runs there, then the thread ends. No thread of the network side outlives the application
// object; one that did would run on into the end of the process, after Qt's own globals are
// gone.

#include <QtGlobal>

#include <functional>

namespace quillnest::network_thread {

// Runs `work` on the network thread, after everything posted before it; starts the thread when
// it is not running. Main thread only. Dropped when there is no application (any more).
void post(std::function<void()> work);

// Runs `work` on the network thread and returns once it has run. When the thread is not
// running, runs it here and now, since nothing else is then on the network side. Main thread
// only; never starts the thread.
void runAndWait(const std::function<void()>& work);

// Runs `work` on the main thread, from its event loop. Any thread.
void postToMain(std::function<void()> work);

// Runs `teardown` on the network thread when it stops (before it ends). Network thread only.
void onStop(std::function<void()> teardown);

// Whether the caller runs on the network thread. Any thread.
bool isCurrent();

}  // namespace quillnest::network_thread

// Stops a build with assertions when the caller is not on the network thread.
#define QUILLNEST_ASSERT_NETWORK_THREAD() \
  Q_ASSERT_X(::quillnest::network_thread::isCurrent(), Q_FUNC_INFO, "called off the network thread")

namespace quillnest::network_thread {}  // namespace quillnest::network_thread
