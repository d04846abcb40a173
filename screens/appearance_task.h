#pragma once
// A screen's appearance task: one refresh each time the screen comes into view, cancelled
// (and its request with it) when the screen leaves the view before the refresh has ended; a
// screen that goes away leaves the view first. Where one app shows several windows, each with
// its root screen over the one store, a screen that comes into view while another's
// appearance refresh runs waits for that one, and the refresh is cancelled only once none of
// the screens that wait for it is in view: until then it runs on for them.

#include "platform/runtime/task.h"
#include "store/diary_store.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quillnest {

class AppearanceTask : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quillnest::DiaryStore* store READ store WRITE setStore NOTIFY storeChanged)

 public:
  explicit AppearanceTask(QObject* parent = nullptr);
  ~AppearanceTask() override;

  DiaryStore* store() const { return store_; }
  void setStore(DiaryStore* store);

  // The screen came into view: starts the refresh. Said twice without a disappear() between
  // (a transition reports its start and its end), the second is the same appearance.
  Q_INVOKABLE void appear();
  // The screen left the view: cancels the refresh if it is still running.
  Q_INVOKABLE void disappear();

 signals:
  void storeChanged();

 private:
  QPointer<DiaryStore> store_;
  bool inView_ = false;
  // The refresh this appearance waits for, its own or another screen's; null when none.
  TaskHandle handle_;
};

}  // namespace quillnest
