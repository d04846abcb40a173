#pragma once
// The column the screens' content keeps in a wide window (a tablet's, a desktop's): of a
// readable width and centred, since lines a whole screen wide are hard to follow from end to
// start. Narrower windows, a phone's, give the content their whole width.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quillnest {

// From this width on a window is wide.
inline constexpr qreal kWideWindowWidth = 1280;
// The column's width in a wide window.
inline constexpr qreal kReadableColumnWidth = 700;

class ReadableColumn : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // The width of the column in a view `available` wide.
  Q_INVOKABLE static qreal width(qreal available);
  // How far the centred column stands in from each side of the view.
  Q_INVOKABLE static qreal inset(qreal available);
};

}  // namespace quillnest
