#include "screens/diary_list_model.h"

#include "platform/memory/release_elsewhere.h"
#include "platform/runtime/task.h"
#include "screens/day_section.h"
#include "screens/diary_formatter.h"
#include "screens/entry_presentation.h"
#include "screens/list_row_matching.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

namespace quillnest {

DiaryListModel::DiaryListModel(QObject* parent) : QAbstractListModel(parent) {}

void DiaryListModel::setStore(DiaryStore* store) {
  if (store == store_) return;
  if (store_) disconnect(store_, nullptr, this, nullptr);
  store_ = store;
  if (store_) {
    connect(store_, &DiaryStore::entriesChanged, this, [this] { show(storeDays()); });
  }
  showAnew(storeDays());
  emit storeChanged();
}

std::vector<DayGroup> DiaryListModel::storeDays() const {
  return store_ ? store_->byDate() : std::vector<DayGroup>{};
}

std::vector<DiaryListModel::Row> DiaryListModel::rowsOf(std::vector<DayGroup> days) {
  std::size_t total = 0;
  for (const DayGroup& group : days) total += group.entries.size();
  std::vector<Row> rows;
  rows.reserve(total);
  for (DayGroup& group : days) {
    const QString day = group.day.toQString();
    const std::size_t count = group.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
      rows.push_back(Row{day, std::move(group.entries[i]), i == 0, i + 1 == count});
    }
  }
  return rows;
}

void DiaryListModel::showAnew(std::vector<DayGroup> days) {
  beginResetModel();
  releaseAfterNextFrame(std::exchange(rows_, rowsOf(std::move(days))));
  endResetModel();
}

bool DiaryListModel::sameRows(const std::vector<Row>& next) const {
  if (next.size() != rows_.size()) return false;
  for (std::size_t j = 0; j < next.size(); ++j) {
    const Row& row = rows_[j];
    const Row& fresh = next[j];
    if (row.firstInDay != fresh.firstInDay || row.lastInDay != fresh.lastInDay ||
        row.day != fresh.day) {
      return false;
    }
    if (row.entryRead ? !(row.entry == fresh.entry) : !(row.entry.id() == fresh.entry.id())) {
      return false;
    }
  }
  return true;
}

void DiaryListModel::show(std::vector<DayGroup> days) {
  if (rows_.empty()) {
    showAnew(std::move(days));
    return;
  }
  std::vector<Row> next = rowsOf(std::move(days));
  if (sameRows(next)) {
    // The same feed again: the rows take the new one's entries, and nothing is announced.
    std::vector<DiaryEntry> replaced;
    replaced.reserve(next.size());
    for (std::size_t j = 0; j < next.size(); ++j) {
      replaced.push_back(std::exchange(rows_[j].entry, std::move(next[j].entry)));
    }
    releaseAfterNextFrame({}, std::move(replaced));
    return;
  }

  const auto matched = [](const Row& row) { return MatchedRow{&row.entry, row.lastInDay}; };
  std::vector<MatchedRow> shownRows(rows_.size()), nextRows(next.size());
  std::transform(rows_.begin(), rows_.end(), shownRows.begin(), matched);
  std::transform(next.begin(), next.end(), nextRows.begin(), matched);
  std::vector<std::size_t> shown = matchRows(shownRows, nextRows);
  // A day now written otherwise (a canonically equivalent text) heads a section of another
  // name: its rows go, and come again under it.
  for (std::size_t j = 0; j < next.size(); ++j) {
    if (shown[j] != kInsertedRow && rows_[shown[j]].day != next[j].day) shown[j] = kInsertedRow;
  }

  std::vector<Row> removed;
  bool same = next.size() == rows_.size();
  for (std::size_t j = 0; same && j < next.size(); ++j) same = shown[j] == j;
  if (!same) restructure(next, shown, removed);
  // Now rows_[j] is the row of next[j].
  std::vector<DiaryEntry> replaced = takeEntries(next, shown);
  releaseAfterNextFrame(std::move(removed), std::move(replaced));
}

std::vector<DiaryEntry> DiaryListModel::takeEntries(std::vector<Row>& next,
                                                    const std::vector<std::size_t>& shown) {
  // Each row that stayed takes its entry from the new feed, so that nothing keeps the previous
  // one, and the rows that changed say so, a run of neighbours at a time: a changed card, and
  // a changed entry that has been read.
  enum Change : unsigned { Entry = 1, FirstInDay = 2, LastInDay = 4 };
  std::vector<DiaryEntry> replaced;
  replaced.reserve(next.size());
  std::size_t runBegin = 0, runEnd = 0;
  unsigned runChanges = 0;
  const auto endRun = [&] {
    if (runChanges == 0) return;
    QList<int> roles;
    if (runChanges & Entry) roles.append(EntryRole);
    if (runChanges & FirstInDay) roles.append(FirstInDayRole);
    if (runChanges & LastInDay) roles.append(LastInDayRole);
    emit dataChanged(index(static_cast<int>(runBegin)), index(static_cast<int>(runEnd - 1)), roles);
    runChanges = 0;
  };
  for (std::size_t j = 0; j < next.size(); ++j) {
    if (shown[j] == kInsertedRow) continue;
    Row& row = rows_[j];
    Row& fresh = next[j];
    const unsigned change = (row.entryRead && !(row.entry == fresh.entry) ? Entry : 0u) |
                            (row.firstInDay == fresh.firstInDay ? 0u : FirstInDay) |
                            (row.lastInDay == fresh.lastInDay ? 0u : LastInDay);
    replaced.push_back(std::exchange(row.entry, std::move(fresh.entry)));
    row.firstInDay = fresh.firstInDay;
    row.lastInDay = fresh.lastInDay;
    if (change & Entry) row.entryRead = false;
    if (change == 0) continue;
    if (runChanges != 0 && runEnd != j) endRun();
    if (runChanges == 0) runBegin = j;
    runEnd = j + 1;
    runChanges |= change;
  }
  endRun();
  return replaced;
}

void DiaryListModel::restructure(std::vector<Row>& next, const std::vector<std::size_t>& shown,
                                 std::vector<Row>& removed) {
  std::vector<bool> stays(rows_.size(), false);
  for (const std::size_t row : shown) {
    if (row != kInsertedRow) stays[row] = true;
  }
  // From the end to the start: rows_ holds the shown rows not yet passed, tail_ the rows of
  // `next` after them, so each removal and each insertion happens at the end of rows_.
  tail_.reserve(next.size());
  std::size_t j = next.size();
  while (!rows_.empty() || j > 0) {
    const std::size_t end = rows_.size();
    if (end > 0 && !stays[end - 1]) {
      std::size_t begin = end - 1;
      while (begin > 0 && !stays[begin - 1]) --begin;
      beginRemoveRows({}, static_cast<int>(begin), static_cast<int>(end - 1));
      std::move(rows_.begin() + static_cast<std::ptrdiff_t>(begin), rows_.end(),
                std::back_inserter(removed));
      rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(begin), rows_.end());
      endRemoveRows();
    } else if (j > 0 && shown[j - 1] == kInsertedRow) {
      std::size_t first = j - 1;
      while (first > 0 && shown[first - 1] == kInsertedRow) --first;
      beginInsertRows({}, static_cast<int>(end), static_cast<int>(end + (j - first) - 1));
      for (std::size_t k = j; k-- > first;) tail_.push_back(std::move(next[k]));
      endInsertRows();
      j = first;
    } else {
      // The last shown row stays, as the row of next[j - 1].
      Q_ASSERT(j > 0 && shown[j - 1] == end - 1);
      tail_.push_back(std::move(rows_.back()));
      rows_.pop_back();
      --j;
    }
  }
  std::reverse(tail_.begin(), tail_.end());
  // The emptied rows_ keeps its room for the next update's tail.
  rows_.swap(tail_);
}

void DiaryListModel::releaseAfterNextFrame(std::vector<Row> rows, std::vector<DiaryEntry> entries) {
  if (rows.empty() && entries.empty()) return;
  // The previous rows and entries often hold the last references to the previous feed, and
  // letting a large one go (its storage and its body handed back to the system) takes a while:
  // on a worker thread, once the new rows' first frame, which is due by then, has been drawn.
  // They go with the model should it go first.
  auto previous = std::make_shared<std::pair<std::vector<Row>, std::vector<DiaryEntry>>>(
      std::move(rows), std::move(entries));
  runAfterPendingEvents(this, [previous] { releaseValueElsewhere(std::move(*previous)); });
}

const DiaryListModel::Row& DiaryListModel::rowAt(std::size_t row) const {
  if (row < rows_.size()) return rows_[row];
  return tail_[tail_.size() - 1 - (row - rows_.size())];
}

int DiaryListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size() + tail_.size());
}

QVariant DiaryListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
    return {};
  }
  const Row& row = rowAt(static_cast<std::size_t>(index.row()));
  switch (role) {
    case EntryRole: row.entryRead = true; return QVariant::fromValue(EntryPresentation(row.entry));
    case DayRole: return row.day;
    case FirstInDayRole: return row.firstInDay;
    case LastInDayRole: return row.lastInDay;
    case SectionRole: return sectionOfDay(row.day);
    // A row as a reader hears it before the list has built it (row_list.h).
    case Qt::AccessibleTextRole:
      row.entryRead = true;
      return EntryPresentation(row.entry).accessibleName();
    case Qt::AccessibleDescriptionRole: return DiaryFormatter::prettyDate(row.day);
    default: return {};
  }
}

QHash<int, QByteArray> DiaryListModel::roleNames() const {
  return {
      {EntryRole, "entry"},         {DayRole, "day"},         {FirstInDayRole, "firstInDay"},
      {LastInDayRole, "lastInDay"}, {SectionRole, "section"},
  };
}

}  // namespace quillnest
