#pragma once
// Follows the window an item is shown in: `onWindow` is called with the item's window now and
// again each time the item moves to another one (or out of any, with null), for as long as
// `context` lives and the returned connection is not disconnected.

#include <QObject>
#include <QPointer>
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

// An object's `scope` property over an item whose window it follows: points `scope` at `item`,
// follows the new item's window with `onWindow` in place of the old one's, and says whether it
// changed.
template <class OnWindow>
bool followScope(QPointer<QQuickItem>& scope, QMetaObject::Connection& following, QQuickItem* item,
                 QObject* context, OnWindow onWindow) {
  if (item == scope) return false;
  QObject::disconnect(following);
  scope = item;
  if (scope) following = followWindowOf(scope, context, std::move(onWindow));
  return true;
}

}  // namespace quillnest
