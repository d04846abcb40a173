#include "screens/appearance_task.h"

#include <utility>

namespace quillnest {

// The root screens in view that wait for the refresh one of them started: a screen that comes
// into view while it runs waits for it too, rather than for a refresh of its own, which the
// store would end at once. The refresh is cancelled when the last of them leaves the view, not
// the first: closing one of the app's windows leaves it running for the others. One per store,
// gone with it.
class AppearanceWaiters : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  static AppearanceWaiters& of(DiaryStore& store) {
    auto* waiters = store.findChild<AppearanceWaiters*>(QString(), Qt::FindDirectChildrenOnly);
    return waiters ? *waiters : *new AppearanceWaiters(&store);
  }

  // The refresh in flight that screens wait for, if any.
  TaskHandle running() const { return refresh_ && !refresh_->isFinished() ? refresh_ : nullptr; }
  void started(TaskHandle refresh) {
    refresh_ = std::move(refresh);
    waiting_ = 1;
  }
  void joined() { ++waiting_; }
  // One screen waiting for `refresh` left: the last one cancels it.
  void left(const TaskHandle& refresh) {
    if (refresh != refresh_) {
      refresh->cancel();
    } else if (--waiting_ == 0) {
      std::exchange(refresh_, nullptr)->cancel();
    }
  }

 private:
  TaskHandle refresh_;
  int waiting_ = 0;
};

AppearanceTask::AppearanceTask(QObject* parent) : QObject(parent) {}

// The task belongs to the screen: when the screen goes, so does its wait.
AppearanceTask::~AppearanceTask() { disappear(); }

void AppearanceTask::setStore(DiaryStore* store) {
  if (store == store_) return;
  store_ = store;
  emit storeChanged();
}

void AppearanceTask::appear() {
  if (inView_) return;
  inView_ = true;
  if (!store_) return;
  AppearanceWaiters& waiters = AppearanceWaiters::of(*store_);
  if (TaskHandle running = waiters.running()) {
    waiters.joined();
    handle_ = std::move(running);
    return;
  }
  TaskHandle started = store_->refresh().start();
  // A refresh that a button started is running, and this one ended at once.
  if (started->isFinished()) return;
  waiters.started(started);
  handle_ = std::move(started);
}

void AppearanceTask::disappear() {
  if (!inView_) return;
  inView_ = false;
  const TaskHandle handle = std::exchange(handle_, nullptr);
  if (!handle || handle->isFinished()) return;
  if (store_) {
    AppearanceWaiters::of(*store_).left(handle);
  } else {
    handle->cancel();
  }
}

}  // namespace quillnest

#include "appearance_task.moc"
