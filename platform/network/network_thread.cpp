#include "platform/network/network_thread.h"

#include "platform/runtime/mailbox.h"
#include "platform/runtime/thread_checks.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace quillnest::network_thread {
namespace {

class NetworkThread : public QThread {
 public:
  NetworkThread() : mailbox_(new Mailbox()) {
    setObjectName(QStringLiteral("quillnest network"));
    mailbox_->moveToThread(this);
  }

  // Returns once the thread runs, its event loop ready to be woken.
  void startAndWait() {
    start();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return hasStarted_; });
  }

  // Where work is posted: it lives on the thread, and goes as the thread ends.
  Mailbox& mailbox() { return *mailbox_; }

  // Network thread only.
  void addTeardown(std::function<void()> teardown) {
    QUILLNEST_ASSERT_NETWORK_THREAD();
    teardowns_.push_back(std::move(teardown));
  }
  void tearDown() {
    for (auto& teardown : std::exchange(teardowns_, {})) teardown();
  }

  // Once the thread has quit: returns when nothing of ours runs on it any more.
  void waitForEnd() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return hasEnded_; });
    lock.unlock();
    wait();
  }

 protected:
  // Qt makes the thread's event dispatcher before it calls run(). Whoever posts to the thread
  // wakes that dispatcher; the start and the end are told through a lock of our own, which
  // ThreadSanitizer sees (it does not see Qt's).
  void run() override {
    setState(hasStarted_);
    exec();
    delete mailbox_;
    setState(hasEnded_);
  }

 private:
  void setState(bool& state) {
    const std::lock_guard lock(mutex_);
    state = true;
    changed_.notify_all();
  }

  Mailbox* mailbox_;
  std::vector<std::function<void()>> teardowns_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool hasStarted_ = false;  // guarded by mutex_
  bool hasEnded_ = false;    // likewise
};

NetworkThread* running = nullptr;  // main thread only

// As the application goes: the teardowns first, on the thread, while its event loop still
// turns; then what they handed to the main thread runs (the ends of the requests that were in
// flight reach their tasks); then the thread ends, and with it whatever was still posted to it.
void stop() {
  NetworkThread* const thread = running;
  if (!thread) return;
  runAndWait([thread] { thread->tearDown(); });
  mainThreadMailbox().runWaiting();
  running = nullptr;
  thread->quit();
  thread->waitForEnd();
  delete thread;
}

}  // namespace

void post(std::function<void()> work) {
  QUILLNEST_ASSERT_MAIN_THREAD();
  if (!QCoreApplication::instance()) return;
  if (!running) {
    mainThreadMailbox();  // made here, on the main thread, before anything posts to it
    running = new NetworkThread();
    running->startAndWait();
    qAddPostRoutine(stop);
  }
  running->mailbox().post(std::move(work));
}

void runAndWait(const std::function<void()>& work) {
  QUILLNEST_ASSERT_MAIN_THREAD();
  if (!running || QThread::currentThread() == running) {
    work();
    return;
  }
  std::mutex mutex;
  std::condition_variable ran;
  bool done = false;
  running->mailbox().post([&] {
    work();
    const std::lock_guard lock(mutex);
    done = true;
    ran.notify_one();
  });
  std::unique_lock lock(mutex);
  ran.wait(lock, [&] { return done; });
}

void postToMain(std::function<void()> work) { mainThreadMailbox().post(std::move(work)); }

void onStop(std::function<void()> teardown) {
  QUILLNEST_ASSERT_NETWORK_THREAD();
  auto* const thread = dynamic_cast<NetworkThread*>(QThread::currentThread());
  if (thread) thread->addTeardown(std::move(teardown));
}

bool isCurrent() { return dynamic_cast<NetworkThread*>(QThread::currentThread()) != nullptr; }

}  // namespace quillnest::network_thread
