#pragma once
// A container that a screen reader reads top to bottom, whatever order its items were made in.
// A list view makes its rows and headings as they come into sight and reuses them as they
// leave, so the order of its items says nothing of where they are; inside this container the
// reader meets them in the order they are shown. QML gives it its role and name as for any
// item (Accessible.role: Accessible.List).

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace quillnest {

class ReadingOrder : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit ReadingOrder(QQuickItem* parent = nullptr);

  // The readable items inside, top to bottom, then leading to trailing.
  std::vector<QQuickItem*> readableItems() const;
};

}  // namespace quillnest
