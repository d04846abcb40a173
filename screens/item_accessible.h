#pragma once
// The part of a Qt Quick item's accessible object that every item of ours shares: QML says
// what the item is through its Accessible attached properties (role, name, description), the
// reader finds it below its nearest readable ancestor, and it reports the states that follow
// from the item itself (shown, enabled, focus).

#include <QAccessibleObject>
#include <QQuickItem>

namespace quillnest {

// The item's Accessible attached object (what QML said of it), or null.
QObject* accessibleAttached(const QObject* item);
// Whether a reader meets the item, by Qt Quick's own rule: QML described it (Accessible.*) and
// did not tell the reader to pass it by (Accessible.ignored).
bool describedForReaders(const QObject* item);

class ItemAccessible : public QAccessibleObject {
 public:
  explicit ItemAccessible(QQuickItem* item) : QAccessibleObject(item) {}

  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QString text(QAccessible::Text kind) const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  QRect rect() const override;

 protected:
  QQuickItem* item() const { return static_cast<QQuickItem*>(object()); }
};

}  // namespace quillnest
