#pragma once
// Keeps the keyboard focus where a sighted user's eyes go on a screen that shows one of several
// states: when its window first shows, and whenever nothing has the focus (the control that had
// it went away with the state that showed it), the focus goes to `target`, the state's own
// control (a list, a button to try again); when the window first shows in a state with none,
// to the first control in the Tab order. Where it put the focus itself and nobody has moved it
// since, the focus follows `target` into the next state (from a state that waits for its data
// to the list of them). It acts only while `active`: the screen is the one shown, with nothing
// over it.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quillnest {

class FocusHome : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* scope READ scope WRITE setScope NOTIFY scopeChanged)
  Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

 public:
  explicit FocusHome(QObject* parent = nullptr);

  QQuickItem* scope() const { return scope_; }
  void setScope(QQuickItem* scope);
  QQuickItem* target() const { return target_; }
  void setTarget(QQuickItem* target);
  bool active() const { return active_; }
  void setActive(bool active);

 signals:
  void scopeChanged();
  void targetChanged();
  void activeChanged();

 private:
  void watch(QQuickWindow* window);
  // Once the bindings, and the other focus moves, that follow a change have settled.
  void settleSoon();
  void settle();

  QPointer<QQuickItem> scope_;
  QPointer<QQuickItem> target_;
  QPointer<QQuickWindow> window_;
  QPointer<QQuickItem> placed_;
  QMetaObject::Connection windowConnection_;
  QList<QMetaObject::Connection> windowWatches_;
  bool active_ = false;
  bool shownOnce_ = false;
  bool settling_ = false;
};

}  // namespace quillnest
