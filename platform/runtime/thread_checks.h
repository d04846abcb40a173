#pragma once
// Which thread a piece of code runs on. Most of the app is written for the main thread (every
// task continues there, every screen lives there) and the network side for its own thread
// (platform/network/network_thread.h); code that says so checks it with Q_ASSERT, which the
// sanitizer builds keep (QT_FORCE_ASSERTS) and the others compile away.

#include <QCoreApplication>
#include <QThread>

namespace quillnest {

// Whether the caller runs on the application's main thread. With no application (before it
// is made, or after it is gone) there is only the one thread that matters: true.
inline bool onMainThread() {
  auto* app = QCoreApplication::instance();
  return app == nullptr || QThread::currentThread() == app->thread();
}

}  // namespace quillnest

// Stops a build with assertions when the caller is not on the main thread.
#define QUILLNEST_ASSERT_MAIN_THREAD() \
  Q_ASSERT_X(::quillnest::onMainThread(), Q_FUNC_INFO, "called off the main thread")
