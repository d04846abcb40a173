#include "screens/framework/reader_events.h"

#include "screens/framework/item_accessible.h"

#include <QAccessible>
#include <QQuickItem>

namespace quillnest {
namespace {

// Qt hands the events to the platform's bridge unless a handler is installed; this one passes
// those readers hear on to the bridge, with itself out of the way for that one event.
void passOnWhatReadersHear(QAccessibleEvent* event) {
  if (!readersHear(event)) return;
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(passOnWhatReadersHear);
}

}  // namespace

bool readersHear(QAccessibleEvent* event) {
  if (event->type() != QAccessible::ObjectShow) return true;
  const auto* item = qobject_cast<const QQuickItem*>(event->object());
  const QObject* described = item ? accessibleAttached(item) : nullptr;
  if (described == nullptr ||
      described->property("role").value<QAccessible::Role>() != QAccessible::Notification) {
    return true;
  }
  return item->window() != nullptr && item->isEnabled();
}

void useReaderEventFilter() { QAccessible::installUpdateHandler(passOnWhatReadersHear); }

}  // namespace quillnest
