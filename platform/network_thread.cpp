#include "platform/network_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QSemaphore>
#include <QThread>

#include <utility>
#include <vector>

namespace quillnest::network_thread {
namespace {

class NetworkThread : public QThread {
 public:
  NetworkThread() { setObjectName(QStringLiteral("quillnest network")); }

  void startAndWait() {
    start();
    ready_.acquire();
  }

  // What work is posted to: it lives on the thread as long as the thread runs.
  QObject* context() const { return context_; }

  // Network thread only.
  void addTeardown(std::function<void()> teardown) { teardowns_.push_back(std::move(teardown)); }
  void tearDown() {
    for (auto& teardown : std::exchange(teardowns_, {})) teardown();
  }

 protected:
  void run() override {
    QObject context;
    context_ = &context;
    ready_.release();
    exec();
  }

 private:
  QObject* context_ = nullptr;
  QSemaphore ready_;
  std::vector<std::function<void()>> teardowns_;
};

NetworkThread* running = nullptr;  // main thread only

// As the application goes: the teardowns first, on the thread, while its event loop still
// turns; then the thread ends, and with it whatever was still posted to it.
void stop() {
  NetworkThread* const thread = std::exchange(running, nullptr);
  if (!thread) return;
  QMetaObject::invokeMethod(
      thread->context(), [thread] { thread->tearDown(); }, Qt::BlockingQueuedConnection);
  thread->quit();
  thread->wait();
  delete thread;
}

}  // namespace

void post(std::function<void()> work) {
  if (!QCoreApplication::instance()) return;
  if (!running) {
    running = new NetworkThread();
    running->startAndWait();
    qAddPostRoutine(stop);
  }
  QMetaObject::invokeMethod(running->context(), std::move(work), Qt::QueuedConnection);
}

void runAndWait(const std::function<void()>& work) {
  if (!running || QThread::currentThread() == running) {
    work();
    return;
  }
  QMetaObject::invokeMethod(running->context(), work, Qt::BlockingQueuedConnection);
}

bool isRunning() { return running != nullptr; }

void onStop(std::function<void()> teardown) {
  auto* const thread = dynamic_cast<NetworkThread*>(QThread::currentThread());
  if (thread) thread->addTeardown(std::move(teardown));
}

}  // namespace quillnest::network_thread
