#pragma once
// A container that a screen reader reads top to bottom, whatever order its items were made in.
// A list view makes its rows and headings as they come into sight and reuses them as they
// leave, so the order of its items says nothing of where they are; inside this container the
// reader meets them in the order they are shown. QML gives it its role and name as for any
// item (Accessible.role: Accessible.List). As a document (Accessible.Document), its text is
// what its items say, one a line, for a reader that reads it all from the top.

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

// Makes a navigation stack's pages (a StackView) a plain container read top to bottom, that a
// reader passes through: Qt Quick's own names it a layered pane, which a reader speaks whenever
// the focus moves inside it. Installed before the first item is made.
void useReadingOrderForStacks();

}  // namespace quillnest
