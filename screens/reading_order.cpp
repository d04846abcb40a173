/*
 * Gives a screen reader the contents of a container sorted by their place in the scene. The
 * accessible object keeps no list of its own: each query goes through readableItems(), which walks
 * the item tree and sorts what it finds. An index from indexOfChild() therefore fits child() only
 * while the items stay as they are.
 */
#include "screens/reading_order.h"

#include "screens/item_accessible.h"

#include <QAccessible>

#include <algorithm>

namespace quillnest {
namespace {

// The items a reader stops at below `item`: the nearest readable ones on every branch.
void collectReadable(QQuickItem* item, std::vector<QQuickItem*>& found) {
  for (QQuickItem* child : item->childItems()) {
    // A readable item ends the descent, so what lies inside it is left to its own accessible
    // object. Any other item is looked through to its children.
    if (describedForReaders(child) && QAccessible::queryAccessibleInterface(child) != nullptr) {
      found.push_back(child);
    } else {
      collectReadable(child, found);
    }
  }
}

class ReadingOrderAccessible : public ItemAccessible {
 public:
  explicit ReadingOrderAccessible(ReadingOrder* item) : ItemAccessible(item) {}

  int childCount() const override { return static_cast<int>(items().size()); }
  QAccessibleInterface* child(int index) const override {
    const std::vector<QQuickItem*> shown = items();
    if (index < 0 || index >= static_cast<int>(shown.size())) return nullptr;
    return QAccessible::queryAccessibleInterface(shown[static_cast<std::size_t>(index)]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const std::vector<QQuickItem*> shown = items();
    // A null `child` is searched for as a null object, which the list does not hold, so it gives
    // -1.
    const auto found = std::find(shown.begin(), shown.end(), child ? child->object() : nullptr);
    return found == shown.end() ? -1 : static_cast<int>(found - shown.begin());
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (QQuickItem* candidate : items()) {
      QAccessibleInterface* readable = QAccessible::queryAccessibleInterface(candidate);
      // Invisible items still count as children and keep an index; only this hit test passes over
      // them.
      if (readable && !readable->state().invisible && readable->rect().contains(x, y)) {
        return readable;
      }
    }
    return nullptr;
  }

 private:
  std::vector<QQuickItem*> items() const {
    return static_cast<ReadingOrder*>(item())->readableItems();
  }
};

}  // namespace

ReadingOrder::ReadingOrder(QQuickItem* parent) : QQuickItem(parent) {
  useAccessibleFor<ReadingOrder, ReadingOrderAccessible>();
}

std::vector<QQuickItem*> ReadingOrder::readableItems() const {
  std::vector<QQuickItem*> found;
  collectReadable(const_cast<ReadingOrder*>(this), found);
  // Scene coordinates make items under different parents comparable. At equal y, x decides, and
  // items at the same point keep their tree order because the sort is stable.
  std::stable_sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
    const QPointF first = a->mapToScene(QPointF());
    const QPointF second = b->mapToScene(QPointF());
    return first.y() != second.y() ? first.y() < second.y() : first.x() < second.x();
  });
  return found;
}

}  // namespace quillnest
