#include "screens/framework/row_list.h"

#include "screens/framework/item_accessible.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QQuickWindow>

#include <map>

namespace quillnest {
namespace {

// Null also when the view's model is not a QAbstractItemModel, a plain number for instance; the
// list then counts no rows.
QAbstractItemModel* modelOf(const QQuickItem* view) {
  return view ? qobject_cast<QAbstractItemModel*>(view->property("model").value<QObject*>())
              : nullptr;
}

// The unbuilt rows' stand-ins of every list, by list: made when a reader asks, dropped when
// the model changes.
std::map<const RowList*, std::map<int, QAccessible::Id>>& unbuiltRows() {
  static std::map<const RowList*, std::map<int, QAccessible::Id>> rows;
  return rows;
}

// A row the view has not built: what the model says of it, and where it stands.
class UnbuiltRow : public QAccessibleInterface {
 public:
  UnbuiltRow(RowList* list, int index) : list_(list), index_(index) {}

  // With 3 rows in the model, index 2 is valid and index 3 is not; once the list is gone, the
  // QPointer is null and no index is.
  bool isValid() const override { return list_ && index_ < list_->rowCount(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return list_ ? list_->window() : nullptr; }
  QAccessibleInterface* parent() const override {
    return list_ ? QAccessible::queryAccessibleInterface(list_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text kind) const override {
    if (!isValid()) return {};
    if (kind == QAccessible::Name) return list_->rowText(index_, Qt::AccessibleTextRole);
    if (kind == QAccessible::Description) {
      return list_->rowText(index_, Qt::AccessibleDescriptionRole);
    }
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return {}; }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.offscreen = true;
    state.invisible = true;
    state.focusable = true;
    return state;
  }

  int index() const { return index_; }

 private:
  QPointer<RowList> list_;
  int index_;
};

}  // namespace

// Outside the unnamed namespace, because the header's friend declaration names this class in
// quillnest.
class RowListAccessible : public ItemAccessible {
 public:
  explicit RowListAccessible(RowList* list) : ItemAccessible(list) {}

  int childCount() const override { return rows()->rowCount(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    if (QQuickItem* built = rows()->builtRow(index); built && describedForReaders(built)) {
      if (QAccessibleInterface* readable = QAccessible::queryAccessibleInterface(built)) {
        return readable;
      }
    }
    std::map<int, QAccessible::Id>& known = unbuiltRows()[rows()];
    if (const auto found = known.find(index); found != known.end()) {
      return QAccessible::accessibleInterface(found->second);
    }
    auto* stand = new UnbuiltRow(rows(), index);
    known[index] = QAccessible::registerAccessibleInterface(stand);
    return stand;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    if (const auto* stand = dynamic_cast<const UnbuiltRow*>(child)) return stand->index();
    const QObject* row = child->object();
    const QVariant index = row ? row->property("index") : QVariant();
    // A delegate's `index` counts only if the view's item at that index is this very object; a row
    // of another list with index 2 gives -1.
    return index.isValid() && rows()->builtRow(index.toInt()) == row ? index.toInt() : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int index = 0; index < childCount(); ++index) {
      QQuickItem* built = rows()->builtRow(index);
      if (built == nullptr) continue;
      QAccessibleInterface* readable = QAccessible::queryAccessibleInterface(built);
      if (readable && !readable->state().invisible && readable->rect().contains(x, y)) {
        return readable;
      }
    }
    return nullptr;
  }

 private:
  RowList* rows() const { return static_cast<RowList*>(item()); }
};

RowList::RowList(QQuickItem* parent) : QQuickItem(parent) {
  useAccessibleFor<RowList, RowListAccessible>();
}

// The shared map is keyed by address, so an entry left behind could be taken for that of a later
// list.
RowList::~RowList() { forgetUnbuiltRows(); }

void RowList::setView(QQuickItem* view) {
  if (view == view_) return;
  QObject::disconnect(modelConnection_);
  view_ = view;
  // Connected by name, since the view is known here only as a QQuickItem. The signal tells of
  // later models; the call below takes up the present one.
  if (view_) modelConnection_ = connect(view_, SIGNAL(modelChanged()), this, SLOT(watchModel()));
  watchModel();
  emit viewChanged();
}

void RowList::watchModel() {
  for (const QMetaObject::Connection& watched : modelWatches_) QObject::disconnect(watched);
  modelWatches_.clear();
  forgetUnbuiltRows();
  QAbstractItemModel* model = modelOf(view_);
  if (model == nullptr) return;
  const auto forget = [this] { forgetUnbuiltRows(); };
  modelWatches_ = {
      connect(model, &QAbstractItemModel::modelReset, this, forget),
      connect(model, &QAbstractItemModel::rowsInserted, this, forget),
      connect(model, &QAbstractItemModel::rowsRemoved, this, forget),
      connect(model, &QAbstractItemModel::rowsMoved, this, forget),
      connect(model, &QAbstractItemModel::dataChanged, this, forget),
  };
}

int RowList::rowCount() const {
  const QAbstractItemModel* model = modelOf(view_);
  return model ? model->rowCount() : 0;
}

QQuickItem* RowList::builtRow(int index) const {
  QQuickItem* built = nullptr;
  if (view_) {
    // `built` stays null when the view has no item for the row or no such method.
    QMetaObject::invokeMethod(view_.data(), "itemAtIndex", Q_RETURN_ARG(QQuickItem*, built),
                              Q_ARG(int, index));
  }
  return built;
}

QString RowList::rowText(int index, Qt::ItemDataRole role) const {
  const QAbstractItemModel* model = modelOf(view_);
  if (model == nullptr) return {};
  return model->data(model->index(index, 0), role).toString();
}

void RowList::forgetUnbuiltRows() {
  const auto found = unbuiltRows().find(this);
  if (found == unbuiltRows().end()) return;
  // Taken out of the map before any is deleted, so that a call coming back meanwhile finds no id
  // about to go.
  const std::map<int, QAccessible::Id> known = std::move(found->second);
  unbuiltRows().erase(found);
  for (const auto& [index, id] : known) QAccessible::deleteAccessibleInterface(id);
}

}  // namespace quillnest
