#include "platform/runtime/mailbox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <utility>
#include <vector>

namespace quillnest {
namespace {

const QEvent::Type kJobsWaiting = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

Mailbox::Mailbox() {
  // The empty queue is handed to the other threads through the lock, as everything after it
  // is, whatever else brought them the mailbox.
  const std::lock_guard lock(mutex_);
}

Mailbox::~Mailbox() {
  const std::lock_guard lock(mutex_);
  for (auto& job : jobs_) keepUnrun(std::move(job));
}

void Mailbox::post(std::function<void()> job) {
  const std::lock_guard lock(mutex_);
  if (!QCoreApplication::instance()) {
    keepUnrun(std::move(job));
    return;
  }
  jobs_.push_back(std::move(job));
  // One wake-up for the jobs that come before it is handled. Made under the lock, so that the
  // receiver's taking of the jobs, under the lock too, comes after it, its deletion included.
  if (jobs_.size() == 1) QCoreApplication::postEvent(this, new QEvent(kJobsWaiting));
}

bool Mailbox::event(QEvent* event) {
  {
    // Before the event is looked at: it was made under the lock.
    const std::lock_guard lock(mutex_);
  }
  if (event->type() != kJobsWaiting) return QObject::event(event);
  runWaiting();
  return true;
}

void Mailbox::runWaiting() {
  std::deque<std::function<void()>> jobs;
  {
    const std::lock_guard lock(mutex_);
    jobs.swap(jobs_);
  }
  for (auto& job : jobs) job();
}

Mailbox& mainThreadMailbox() {
  static Mailbox* const mailbox = [] {
    auto* made = new Mailbox();
    if (auto* app = QCoreApplication::instance()) made->moveToThread(app->thread());
    return made;
  }();
  return *mailbox;
}

void keepUnrun(std::function<void()> job) {
  static std::mutex mutex;
  static auto* const kept = new std::vector<std::function<void()>>();
  const std::lock_guard lock(mutex);
  kept->push_back(std::move(job));
}

}  // namespace quillnest
