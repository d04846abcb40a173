/*
 * Key presses and a reader's press action both go through click(), which checks that the item is
 * enabled before it emits clicked(). Readers' queries are answered from the item's present
 * properties, while setBusy() and itemChange() send events saying which state flipped. The
 * constructor installs the accessible class, so that it is in place before a reader can ask about
 * a control.
 */
#include "screens/framework/control_item.h"

#include "screens/framework/item_accessible.h"

#include <QAccessible>
#include <QKeyEvent>

namespace quillnest {
namespace {

class ControlItemAccessible : public ItemAccessible, public QAccessibleActionInterface {
 public:
  explicit ControlItemAccessible(ControlItem* item) : ItemAccessible(item) {}

  // What it draws inside says nothing more than its name.
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QAccessible::State state() const override {
    QAccessible::State state = ItemAccessible::state();
    state.busy = static_cast<ControlItem*>(item())->busy();
    return state;
  }

  // The action interface is a second base class, so the cast moves the pointer to that part of the
  // object; a plain `this` passed as void* would point the caller at the wrong base.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return QAccessibleObject::interface_cast(type);
  }

  QStringList actionNames() const override {
    QStringList names;
    const QAccessible::Role role = this->role();
    if (role == QAccessible::Button || role == QAccessible::ListItem) names.append(pressAction());
    if (state().focusable) names.append(setFocusAction());
    return names;
  }
  void doAction(const QString& name) override {
    if (!item()->isEnabled()) return;
    if (name == setFocusAction()) {
      item()->forceActiveFocus(Qt::OtherFocusReason);
    } else if (name == pressAction()) {
      static_cast<ControlItem*>(item())->click();
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// A bit set in the event means that this state changed, not that it is now on. That is why callers
// mark busy or disabled as true even when it ends; the new value comes from state().
void sendStateChange(ControlItem* item, void (*mark)(QAccessible::State&)) {
  if (!describedForReaders(item)) return;
  QAccessible::State changed;
  mark(changed);
  QAccessibleStateChangeEvent event(item, changed);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

ControlItem::ControlItem(QQuickItem* parent) : QQuickItem(parent) {
  useAccessibleFor<ControlItem, ControlItemAccessible>();
}

void ControlItem::setBusy(bool busy) {
  if (busy == busy_) return;
  // Stored before the event goes out, as a reader may ask state() while handling it.
  busy_ = busy;
  sendStateChange(this, [](QAccessible::State& state) { state.busy = true; });
  emit busyChanged();
}

void ControlItem::click() {
  if (isEnabled()) emit clicked();
}

void ControlItem::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // The keypad's Enter carries KeypadModifier, which the test below masks out; Ctrl+Space still
  // counts as no press.
  const bool presses = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
  // Held down, a key presses once; other keys go on to the items around (a list's arrows).
  if (!presses || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    event->ignore();
    return;
  }
  if (!event->isAutoRepeat()) click();
  // Repeats are accepted too, or a held Space would travel on to the parent items.
  event->accept();
}

void ControlItem::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemEnabledHasChanged) {
    sendStateChange(this, [](QAccessible::State& state) { state.disabled = true; });
  }
}

}  // namespace quillnest
