/*
 * Derives what the root screen shows from the store at the moment of asking, with nothing cached.
 * Three of the store's signals are forwarded as the single changed(), on which QML reads every
 * derived property again.
 */
#include "screens/root_state.h"

namespace quillnest {

RootState::Mode RootState::select(bool hasEntries, bool loading) {
  if (!hasEntries && loading) return Mode::Loading;
  if (!hasEntries) return Mode::Empty;
  return Mode::List;
}

RootState::RootState(QObject* parent) : QObject(parent) {}

void RootState::setStore(DiaryStore* store) {
  if (store == store_) return;
  // Otherwise the former store would go on raising changed() here.
  if (store_) disconnect(store_, nullptr, this, nullptr);
  store_ = store;
  if (store_) {
    for (auto signal :
         {&DiaryStore::entriesChanged, &DiaryStore::loadingChanged, &DiaryStore::errorChanged}) {
      connect(store_, signal, this, &RootState::changed);
    }
  }
  emit storeChanged();
  // Swapping stores alters the derived values without any signal from the new store.
  emit changed();
}

RootState::Mode RootState::mode() const {
  if (!store_) return Mode::Empty;
  return select(store_->hasEntries(), store_->loading());
}

QString RootState::emptyText() const {
  if (store_ && store_->hasError()) return store_->errorText();
  return QStringLiteral("还没有日记");
}

// mode() is List only when there is a store, so store_ is not null after the &&.
bool RootState::showsErrorBanner() const { return mode() == Mode::List && store_->hasError(); }

QString RootState::bannerText() const {
  return showsErrorBanner() ? store_->errorText() : QString();
}

bool RootState::reloadEnabled() const { return !store_ || !store_->loading(); }

}  // namespace quillnest
