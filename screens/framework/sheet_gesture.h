#pragma once
// The sheet's drag gesture: whether letting go of the sheet dismisses it.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quillnest {

class SheetGesture : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // Let go after being dragged down `offset` of its `travel`, moving down at `velocity`
  // (points per second): a quarter of the way, or a flick, dismisses it.
  Q_INVOKABLE static bool dismissesOnRelease(qreal offset, qreal travel, qreal velocity);
};

}  // namespace quillnest
