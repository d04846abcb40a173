#include "screens/framework/focus_home.h"

#include "screens/framework/item_accessible.h"
#include "screens/framework/window_follower.h"

#include <QQuickWindow>
#include <QTimer>

namespace quillnest {
namespace {

bool usable(const QQuickItem* item) {
  return item != nullptr && item->isVisible() && item->isEnabled() && item->window() != nullptr;
}

// A control a reader can be at: one of the Tab order, or one that QML says the keys reach (a
// list's rows). Anything else holding the focus (the window's root, a container that only
// passes it on) is nowhere.
bool isControl(const QQuickItem* item) {
  if (!usable(item)) return false;
  if (item->activeFocusOnTab()) return true;
  const QObject* described = accessibleAttached(item);
  return described != nullptr && described->property("focusable").toBool();
}

}  // namespace

FocusHome::FocusHome(QObject* parent) : QObject(parent) {}

void FocusHome::setScope(QQuickItem* scope) {
  if (followScope(scope_, windowConnection_, scope, this,
                  [this](QQuickWindow* window) { watch(window); })) {
    emit scopeChanged();
  }
}

void FocusHome::watch(QQuickWindow* window) {
  for (const QMetaObject::Connection& watched : windowWatches_) QObject::disconnect(watched);
  windowWatches_.clear();
  window_ = window;
  if (window_) {
    windowWatches_ = {
        connect(window_, &QQuickWindow::activeFocusItemChanged, this, &FocusHome::settleSoon),
        connect(window_, &QWindow::visibleChanged, this, &FocusHome::settleSoon),
        connect(window_, &QWindow::activeChanged, this, &FocusHome::settleSoon),
    };
  }
  settleSoon();
}

void FocusHome::setTarget(QQuickItem* target) {
  if (target == target_) return;
  target_ = target;
  settleSoon();
  emit targetChanged();
}

void FocusHome::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  settleSoon();
  emit activeChanged();
}

void FocusHome::settleSoon() {
  if (settling_) return;
  settling_ = true;
  // A turn later than what else the same change moves then: a sheet that gives the focus back
  // to what opened it does so in the first turn after it closes.
  QTimer::singleShot(0, this, [this] {
    QTimer::singleShot(0, this, [this] {
      settling_ = false;
      settle();
    });
  });
}

void FocusHome::settle() {
  if (!active_ || !window_ || !window_->isVisible()) return;
  QQuickItem* focused = window_->activeFocusItem();
  const bool untouched = placed_ && focused == placed_;
  QQuickItem* next = nullptr;
  if (usable(target_) && (untouched || !isControl(focused))) {
    next = target_;
  } else if (!shownOnce_ && !isControl(focused)) {
    next = window_->contentItem()->nextItemInFocusChain(true);
  }
  shownOnce_ = true;
  if (next == nullptr || next == focused || (focused && next->isAncestorOf(focused))) return;
  next->forceActiveFocus(Qt::OtherFocusReason);
  placed_ = window_->activeFocusItem();
}

}  // namespace quillnest
