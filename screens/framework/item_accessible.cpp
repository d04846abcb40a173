#include "screens/framework/item_accessible.h"

#include "screens/framework/reader_events.h"
#include "screens/framework/reading_order.h"
#include "screens/framework/row_list.h"
#include "screens/framework/text_accessible.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QQuickWindow>

namespace quillnest {
namespace {

// Before the first item: a factory is asked only when an item's accessible object is made.
void installAccessibles() {
  useTextAccessibles();
  useReadingOrderForStacks();
  useReaderEventFilter();
}
Q_COREAPP_STARTUP_FUNCTION(installAccessibles)

}  // namespace

QObject* accessibleAttached(const QObject* item) {
  for (QObject* child : item->children()) {
    if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0) return child;
  }
  return nullptr;
}

bool describedForReaders(const QObject* item) {
  const QObject* described = accessibleAttached(item);
  return described != nullptr && !described->property("ignored").toBool();
}

QWindow* ItemAccessible::window() const { return item()->window(); }

// The nearest ancestor a reader knows, as for Qt's own items; the window above the root.
QAccessibleInterface* ItemAccessible::parent() const {
  QQuickWindow* window = item()->window();
  for (QQuickItem* ancestor = item()->parentItem(); ancestor != nullptr;
       ancestor = ancestor->parentItem()) {
    if (window != nullptr && ancestor == window->contentItem()) {
      return QAccessible::queryAccessibleInterface(window);
    }
    // A heading between a list's rows is read beside the list, not as one of its rows.
    if (qobject_cast<RowList*>(ancestor) != nullptr && role() == QAccessible::Heading) continue;
    if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(ancestor)) {
      return known;
    }
  }
  return nullptr;
}

QString ItemAccessible::text(QAccessible::Text kind) const {
  const QObject* described = accessibleAttached(item());
  if (described == nullptr) return {};
  if (kind == QAccessible::Name) return described->property("name").toString();
  if (kind == QAccessible::Description) return described->property("description").toString();
  return {};
}

QAccessible::Role ItemAccessible::role() const {
  const QObject* described = accessibleAttached(item());
  const QVariant role = described ? described->property("role") : QVariant();
  return role.isValid() ? role.value<QAccessible::Role>() : QAccessible::NoRole;
}

QAccessible::State ItemAccessible::state() const {
  QAccessible::State state;
  const QQuickWindow* window = item()->window();
  state.invisible = window == nullptr || !window->isVisible() || !item()->isVisible() ||
                    qFuzzyIsNull(item()->opacity());
  state.disabled = !item()->isEnabled();
  // Focusable by Tab, or, as QML says, by other keys (a list's rows, by its arrows).
  const QObject* described = accessibleAttached(item());
  state.focusable = (item()->activeFocusOnTab() ||
                     (described != nullptr && described->property("focusable").toBool())) &&
                    item()->isEnabled();
  state.focused = item()->hasActiveFocus();
  return state;
}

QRect ItemAccessible::rect() const {
  const QQuickWindow* window = item()->window();
  if (window == nullptr) return {};
  const QRectF scene = item()->mapRectToScene(QRectF(0, 0, item()->width(), item()->height()));
  return QRect(window->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
}

}  // namespace quillnest
