#include "screens/framework/focus_return.h"

#include "screens/framework/window_follower.h"

#include <QQuickWindow>
#include <QTimer>

namespace quillnest {

FocusReturn::FocusReturn(QObject* parent) : QObject(parent) {}

void FocusReturn::setScope(QQuickItem* scope) {
  if (followScope(scope_, windowConnection_, scope, this,
                  [this](QQuickWindow* window) { watch(window); })) {
    emit scopeChanged();
  }
}

void FocusReturn::watch(QQuickWindow* window) {
  QObject::disconnect(focusConnection_);
  window_ = window;
  if (window_) {
    focusConnection_ =
        connect(window_, &QQuickWindow::activeFocusItemChanged, this, &FocusReturn::remember);
  }
  remember();
}

void FocusReturn::remember() {
  if (active_ || returning_ || !window_) return;
  QQuickItem* focused = window_->activeFocusItem();
  // The window's root has the focus when no item has it: that is no place to come back to.
  if (focused == nullptr || focused == window_->contentItem()) return;
  if (focused == scope_ || (scope_ && scope_->isAncestorOf(focused))) return;
  remembered_ = focused;
}

// The first control of the scope, once what it shows has been made.
void FocusReturn::enter() {
  if (!active_ || !scope_ || !window_) return;
  QQuickItem* focused = window_->activeFocusItem();
  if (focused != nullptr && scope_->isAncestorOf(focused)) return;
  QQuickItem* first = scope_->nextItemInFocusChain(true);
  if (first != nullptr && scope_->isAncestorOf(first))
    first->forceActiveFocus(Qt::OtherFocusReason);
}

void FocusReturn::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (active_) QTimer::singleShot(0, this, &FocusReturn::enter);
  if (!active_) {
    // Once the bindings that follow have settled: the screen behind is enabled again then,
    // and what the scope showed is gone.
    returning_ = true;
    QTimer::singleShot(0, this, [this] {
      returning_ = false;
      if (remembered_) remembered_->forceActiveFocus(Qt::OtherFocusReason);
      remember();
    });
  }
  emit activeChanged();
}

}  // namespace quillnest
