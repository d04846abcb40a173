#pragma once
// Follows the window an item is shown in: `onWindow` is called with the item's window now and
// again each time the item moves to another one (or out of any, with null), for as long as
// `context` lives and the returned connection is not disconnected.

#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>

#include <utility>

namespace quillnest {

template <class OnWindow>
QMetaObject::Connection followWindowOf(QQuickItem* item, QObject* context, OnWindow onWindow) {
  QMetaObject::Connection connection =
      QObject::connect(item, &QQuickItem::windowChanged, context, onWindow);
  std::move(onWindow)(item->window());
  return connection;
}

}  // namespace quillnest
