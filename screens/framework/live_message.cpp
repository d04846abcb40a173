/*
 * Announces a replaced text by sending a hide and then a show event for an item that stays visible
 * throughout.
 */
#include "screens/framework/live_message.h"

#include <QAccessible>
#include <QQuickWindow>

namespace quillnest {

LiveMessage::LiveMessage(QObject* parent) : QObject(parent) {}

void LiveMessage::setItem(QQuickItem* item) {
  if (item == item_) return;
  item_ = item;
  emit itemChanged();
}

void LiveMessage::setMessage(const QString& message) {
  if (message == message_) return;
  // Read before message_ is overwritten. From "" to "A" no events go out, from "A" to "B" the pair
  // does, from "B" to "" none.
  const bool replaces = !message_.isEmpty();
  message_ = message;
  if (replaces && !message_.isEmpty() && item_ && item_->isVisible() && item_->window() &&
      QAccessible::isActive()) {
    QAccessibleEvent hidden(item_.data(), QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&hidden);
    QAccessibleEvent shown(item_.data(), QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
  }
  emit messageChanged();
}

}  // namespace quillnest
