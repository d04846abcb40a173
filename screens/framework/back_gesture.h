#pragma once
// Going back by a gesture: whether letting go of a swipe from the leading edge goes back, and
// how far a touchpad's sideways swipe has to go.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quillnest {

class BackGesture : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // The leading strip of a screen where a finger starts the swipe back.
  Q_PROPERTY(qreal edgeWidth READ edgeWidth CONSTANT)

 public:
  using QObject::QObject;

  static qreal edgeWidth() { return 20; }

  // Let go after the shown screen was swiped `offset` of the `width` it can travel, moving at
  // `velocity` (points per second, towards the trailing edge): past a third of the way, or with
  // a flick that way, it goes back.
  Q_INVOKABLE static bool completesOnRelease(qreal offset, qreal width, qreal velocity);
};

}  // namespace quillnest
