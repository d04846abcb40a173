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
  if (store_) handle_ = store_->refresh().start();
}

void AppearanceTask::disappear() {
  if (!inView_) return;
  inView_ = false;
  if (TaskHandle handle = std::exchange(handle_, nullptr)) handle->cancel();
}

}  // namespace quillnest
