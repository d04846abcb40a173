#pragma once
// Gives the keyboard focus back when a part of the screen that took it goes away: while
// `active` (a sheet is up) the focus is in `scope`: what `scope` shows may take it as it is
// made (the sheet's first control), and otherwise the first control of `scope` in the Tab
// order does. Once `active` ends, the focus returns to the item outside `scope` that had it
// last (what opened the sheet, mostly), if that item is still there; with none, the screen
// behind decides (`FocusHome`). It never stays on a part that is hidden.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quillnest {

class FocusReturn : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* scope READ scope WRITE setScope NOTIFY scopeChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

 public:
  explicit FocusReturn(QObject* parent = nullptr);

  QQuickItem* scope() const { return scope_; }
  void setScope(QQuickItem* scope);
  bool active() const { return active_; }
  void setActive(bool active);

  // The item the focus goes back to, or null.
  QQuickItem* remembered() const { return remembered_; }

 signals:
  void scopeChanged();
  void activeChanged();

 private:
  void watch(QQuickWindow* window);
  void remember();
  void enter();

  QPointer<QQuickItem> scope_;
  QPointer<QQuickWindow> window_;
  QPointer<QQuickItem> remembered_;
  QMetaObject::Connection windowConnection_;
  QMetaObject::Connection focusConnection_;
  bool active_ = false;
  bool returning_ = false;
};

}  // namespace quillnest
