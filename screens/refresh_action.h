#pragma once
// A pull-to-refresh action: start() calls the store's refresh() and `refreshing` holds until
// that very call returns, so the list's indicator shows exactly as long as the call runs. A
// call that the store drops because another refresh is in flight returns at once, and the
// indicator with it.

#include "platform/runtime/task.h"
#include "store/diary_store.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quillnest {

class RefreshAction : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quillnest::DiaryStore* store READ store WRITE setStore NOTIFY storeChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
  Q_PROPERTY(qreal threshold READ threshold CONSTANT)

 public:
  explicit RefreshAction(QObject* parent = nullptr);

  DiaryStore* store() const { return store_; }
  void setStore(DiaryStore* store);
  bool refreshing() const { return handle_ != nullptr; }
  // How far, in points, the list must show itself pulled past its top when it is let go of
  // for the pull to refresh.
  static constexpr qreal kThreshold = 70;
  static qreal threshold() { return kThreshold; }

  // While refreshing, a second start() is the same pull still being answered.
  Q_INVOKABLE void start();
  // The list was let go of, pulled `distance` past its top: a pull of the threshold or more
  // starts a refresh.
  Q_INVOKABLE void release(qreal distance);

 signals:
  void storeChanged();
  void refreshingChanged();
  // The refresh that a pull started has ended: the list may go back into place.
  void finished();

 private:
  QPointer<DiaryStore> store_;
  TaskHandle handle_;
};

}  // namespace quillnest
