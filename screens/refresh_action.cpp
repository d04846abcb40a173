/*
 * Runs one store refresh at a time, with handle_ as the only record of it: set while the call
 * runs, reset when it ends.
 */
#include "screens/refresh_action.h"

namespace quillnest {

RefreshAction::RefreshAction(QObject* parent) : QObject(parent) {}

void RefreshAction::setStore(DiaryStore* store) {
  if (store == store_) return;
  store_ = store;
  emit storeChanged();
}

void RefreshAction::start() {
  if (handle_ || !store_) return;
  TaskHandle handle = store_->refresh().start();
  if (handle->isFinished()) return;  // dropped by the store's in-flight guard
  handle_ = handle;
  emit refreshingChanged();
  QPointer<RefreshAction> self(this);
  // This object may be destroyed before the task ends, hence the guarded pointer; the comparison
  // lets only the current call clear handle_.
  handle->whenFinished([self, handle] {
    if (self && self->handle_ == handle) {
      self->handle_.reset();
      emit self->refreshingChanged();
      emit self->finished();
    }
  });
}

void RefreshAction::release(qreal distance) {
  if (distance >= kThreshold) start();
}

}  // namespace quillnest
