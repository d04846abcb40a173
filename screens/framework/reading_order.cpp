#include "screens/framework/reading_order.h"

#include "screens/framework/item_accessible.h"
#include "screens/framework/row_list.h"
#include "screens/framework/text_accessible.h"

#include <QAccessible>
#include <QStringList>

#include <algorithm>

namespace quillnest {
namespace {

void collectReadable(QQuickItem* item, std::vector<QQuickItem*>& found);

// The headings between a list's rows, which are read beside the list.
void collectHeadings(QQuickItem* item, std::vector<QQuickItem*>& found) {
  for (QQuickItem* child : item->childItems()) {
    if (describedForReaders(child)) {
      QAccessibleInterface* readable = QAccessible::queryAccessibleInterface(child);
      if (readable != nullptr && readable->role() == QAccessible::Heading) {
        found.push_back(child);
        continue;
      }
    }
    collectHeadings(child, found);
  }
}

// The items a reader stops at below `item`: the nearest readable ones on every branch.
void collectReadable(QQuickItem* item, std::vector<QQuickItem*>& found) {
  for (QQuickItem* child : item->childItems()) {
    if (describedForReaders(child) && QAccessible::queryAccessibleInterface(child) != nullptr) {
      found.push_back(child);
      if (qobject_cast<RowList*>(child) != nullptr) collectHeadings(child, found);
    } else {
      collectReadable(child, found);
    }
  }
}

std::vector<QQuickItem*> readableItemsIn(const QQuickItem* container) {
  std::vector<QQuickItem*> found;
  collectReadable(const_cast<QQuickItem*>(container), found);
  std::stable_sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
    const QPointF first = a->mapToScene(QPointF());
    const QPointF second = b->mapToScene(QPointF());
    return first.y() != second.y() ? first.y() < second.y() : first.x() < second.x();
  });
  return found;
}

// What the items below `container` say, one line each, in reading order: each item's name,
// then what the items inside it say (a list's items).
void collectLines(const QQuickItem* container, QStringList& lines) {
  for (QQuickItem* item : readableItemsIn(container)) {
    if (!item->isVisible()) continue;
    if (QAccessibleInterface* readable = QAccessible::queryAccessibleInterface(item)) {
      const QString name = readable->text(QAccessible::Name);
      if (!name.isEmpty()) lines.append(name);
    }
    collectLines(item, lines);
  }
}

// A container read top to bottom; as a document, its text is what its items say, one a line,
// which a reader reads from the top when asked to read it all.
class ReadingOrderAccessible : public ItemAccessible, public ReadableText {
 public:
  explicit ReadingOrderAccessible(QQuickItem* item) : ItemAccessible(item) {}
  // Of a container QML does not describe: a plain one, that a reader passes through.
  ReadingOrderAccessible(QQuickItem* item, QAccessible::Role role)
      : ItemAccessible(item), role_(role) {}

  QAccessible::Role role() const override {
    return role_ == QAccessible::NoRole ? ItemAccessible::role() : role_;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface && role() == QAccessible::Document) {
      return static_cast<QAccessibleTextInterface*>(this);
    }
    return ItemAccessible::interface_cast(type);
  }
  QString readableText() const override {
    QStringList lines;
    collectLines(item(), lines);
    return lines.join(u'\n');
  }

  int childCount() const override { return static_cast<int>(items().size()); }
  QAccessibleInterface* child(int index) const override {
    const std::vector<QQuickItem*> shown = items();
    if (index < 0 || index >= static_cast<int>(shown.size())) return nullptr;
    return QAccessible::queryAccessibleInterface(shown[static_cast<std::size_t>(index)]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const std::vector<QQuickItem*> shown = items();
    const auto found = std::find(shown.begin(), shown.end(), child ? child->object() : nullptr);
    return found == shown.end() ? -1 : static_cast<int>(found - shown.begin());
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (QQuickItem* candidate : items()) {
      QAccessibleInterface* readable = QAccessible::queryAccessibleInterface(candidate);
      if (readable && !readable->state().invisible && readable->rect().contains(x, y)) {
        return readable;
      }
    }
    return nullptr;
  }

 private:
  std::vector<QQuickItem*> items() const { return readableItemsIn(item()); }

  QAccessible::Role role_ = QAccessible::NoRole;
};

}  // namespace

ReadingOrder::ReadingOrder(QQuickItem* parent) : QQuickItem(parent) {
  useAccessibleFor<ReadingOrder, ReadingOrderAccessible>();
}

std::vector<QQuickItem*> ReadingOrder::readableItems() const { return readableItemsIn(this); }

void useReadingOrderForStacks() {
  static const bool installed = [] {
    QAccessible::installFactory(
        [](const QString& className, QObject* object) -> QAccessibleInterface* {
          if (className != QLatin1String("QQuickStackView") || !describedForReaders(object)) {
            return nullptr;
          }
          return new ReadingOrderAccessible(static_cast<QQuickItem*>(object), QAccessible::Client);
        });
    return true;
  }();
  Q_UNUSED(installed);
}

}  // namespace quillnest
