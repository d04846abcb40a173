#include "screens/appearance_task.h"

#include <utility>

namespace quillnest {

AppearanceTask::AppearanceTask(QObject* parent) : QObject(parent) {}

// The task belongs to the screen: when the screen goes, so does its refresh.
AppearanceTask::~AppearanceTask() {
  if (handle_) handle_->cancel();
}

void AppearanceTask::setStore(DiaryStore* store) {
  if (store == store_) return;
  store_ = store;
  emit storeChanged();
}

void AppearanceTask::appear() {
  if (inView_) return;
  inView_ = true;
  emit inViewChanged();
  if (!store_) return;
  TaskHandle handle = store_->refresh().start();
  if (handle->isFinished()) return;  // dropped by the store's in-flight guard
  handle_ = handle;
  QPointer<AppearanceTask> self(this);
  handle->whenFinished([self, handle] {
    if (self && self->handle_ == handle) {
      self->handle_.reset();
      emit self->runningChanged();
    }
  });
  emit runningChanged();
}

void AppearanceTask::disappear() {
  if (!inView_) return;
  inView_ = false;
  emit inViewChanged();
  if (TaskHandle handle = std::exchange(handle_, nullptr)) {
    handle->cancel();
    emit runningChanged();
  }
}

}  // namespace quillnest
