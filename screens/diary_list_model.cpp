#include "screens/diary_list_model.h"

#include "platform/task.h"
#include "screens/entry_presentation.h"

#include <memory>
#include <utility>

namespace quillnest {

DiaryListModel::DiaryListModel(QObject* parent) : QAbstractListModel(parent) {}

void DiaryListModel::setStore(DiaryStore* store) {
  if (store == store_) return;
  if (store_) disconnect(store_, nullptr, this, nullptr);
  store_ = store;
  if (store_) connect(store_, &DiaryStore::entriesChanged, this, &DiaryListModel::rebuild);
  rebuild();
  emit storeChanged();
}

void DiaryListModel::rebuild() {
  beginResetModel();
  releaseAfterNextFrame(std::exchange(rows_, {}));
  if (store_) {
    std::vector<DayGroup> days = store_->byDate();
    rows_.reserve(store_->entries().size());
    for (DayGroup& group : days) {
      const QString day = group.day.toQString();
      const std::size_t count = group.entries.size();
      for (std::size_t i = 0; i < count; ++i) {
        rows_.push_back(Row{day, std::move(group.entries[i]), i == 0, i + 1 == count});
      }
    }
  }
  endResetModel();
}

void DiaryListModel::releaseAfterNextFrame(std::vector<Row> rows) {
  if (rows.empty()) return;
  // The previous rows often hold the last references to the previous feed, and letting a
  // large one go (its storage and its body handed back to the system) takes a while: not
  // before the new rows' first frame, which is due by then. The rows go with the model should
  // it go first.
  auto previous = std::make_shared<std::vector<Row>>(std::move(rows));
  runAfterPendingEvents(this, [previous] { previous->clear(); });
}

int DiaryListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant DiaryListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
    return {};
  }
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case EntryRole: return QVariant::fromValue(EntryPresentation(row.entry));
    case DayRole: return row.day;
    case FirstInDayRole: return row.firstInDay;
    case LastInDayRole: return row.lastInDay;
    default: return {};
  }
}

QHash<int, QByteArray> DiaryListModel::roleNames() const {
  return {
      {EntryRole, "entry"},
      {DayRole, "day"},
      {FirstInDayRole, "firstInDay"},
      {LastInDayRole, "lastInDay"},
  };
}

}  // namespace quillnest
