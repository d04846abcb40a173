#pragma once
// The part of a Qt Quick item's accessible object that every item of ours shares: QML says
// what the item is through its Accessible attached properties (role, name, description), the
// reader finds it below its nearest readable ancestor, and it reports the states that follow
// from the item itself (shown, enabled, focus).

#include <QAccessible>
#include <QAccessibleObject>
#include <QQuickItem>
#include <QString>

namespace quillnest {

// The item's Accessible attached object (what QML said of it), or null.
QObject* accessibleAttached(const QObject* item);
// Whether a reader meets the item, by Qt Quick's own rule: QML described it (Accessible.*) and
// did not tell the reader to pass it by (Accessible.ignored).
bool describedForReaders(const QObject* item);

// Makes `Accessible` the accessible object of every `Item` that QML described for readers. The
// factory is asked before Qt Quick's own for items of that class; it is installed once, when
// the first such item is made.
template <class Item, class Accessible>
void useAccessibleFor() {
  static const bool installed = [] {
    QAccessible::installFactory(
        [](const QString& className, QObject* object) -> QAccessibleInterface* {
          if (className != QLatin1String(Item::staticMetaObject.className()) ||
              !describedForReaders(object)) {
            return nullptr;
          }
          return new Accessible(static_cast<Item*>(object));
        });
    return true;
  }();
  Q_UNUSED(installed);
}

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
