#pragma once
// The rows of the root list: the store's days (byDate) laid out flat, one row per entry, each
// row knowing its day (the list's section) and whether it opens or closes its day's card.
// Updated once per change of the store's entries, never per row or per frame, by what changed:
// a row is its entry's id within its day, and a row that stays is kept (and with it the
// view's item for it, and the reader's place), gone rows are removed, new ones inserted, and a
// row whose entry or card changed is changed in place. An unchanged feed changes no row. Only
// the entries that have been handed out are compared: a row nobody has read takes its new
// entry silently, since nothing can show its old one. The list view builds only the rows on
// screen, so a feed of any length scrolls alike.

#include "store/diary_store.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace quillnest {

class DiaryListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quillnest::DiaryStore* store READ store WRITE setStore NOTIFY storeChanged)

 public:
  enum Role {
    EntryRole = Qt::UserRole + 1,  // EntryPresentation
    DayRole,                       // the day text of the row's group, as the feed wrote it
    FirstInDayRole,
    LastInDayRole,
    SectionRole,  // the name of the row's section: its day's, never empty (day_section.h)
    // and for readers, Qt::AccessibleTextRole (the entry's name) and
    // Qt::AccessibleDescriptionRole (its day, as the heading says it)
  };
  Q_ENUM(Role)

  explicit DiaryListModel(QObject* parent = nullptr);

  DiaryStore* store() const { return store_; }
  void setStore(DiaryStore* store);

  // Shows `days` in place of the rows shown, by what changed; anew when nothing is shown.
  void show(std::vector<DayGroup> days);
  // Shows `days` anew: every row is removed and the new ones inserted (a model reset).
  void showAnew(std::vector<DayGroup> days);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void storeChanged();

 private:
  struct Row {
    QString day;  // shared by the rows of one group
    DiaryEntry entry;
    bool firstInDay;
    bool lastInDay;
    // Whether the entry has been handed out (data()) since the row was last announced: only
    // then can anyone hold a copy of it that a change would leave stale.
    mutable bool entryRead = false;
  };

  static std::vector<Row> rowsOf(std::vector<DayGroup> days);
  // The store's days now, or none without a store.
  std::vector<DayGroup> storeDays() const;
  const Row& rowAt(std::size_t row) const;
  // Whether `next` holds the rows shown: the same ids in the same places, on the same days, and
  // for the rows read, equal entries.
  bool sameRows(const std::vector<Row>& next) const;
  // Removes and inserts rows until the rows are those of `next`, in its order: `shown[j]` is
  // the row shown that next[j] continues, or kInsertedRow. A row that stays is kept as it was.
  void restructure(std::vector<Row>& next, const std::vector<std::size_t>& shown,
                   std::vector<Row>& removed);
  // Once rows_[j] is the row of next[j]: the rows that stayed take their entries from `next`
  // and announce what changed of them. Gives the entries they held.
  std::vector<DiaryEntry> takeEntries(std::vector<Row>& next,
                                      const std::vector<std::size_t>& shown);
  void releaseAfterNextFrame(std::vector<Row> rows, std::vector<DiaryEntry> entries = {});

  QPointer<DiaryStore> store_;
  std::vector<Row> rows_;
  // While rows are removed and inserted, the rows after rows_, last first: rows taken off the
  // end of rows_ or inserted there cost nothing to move, whatever the list's length.
  std::vector<Row> tail_;
};

}  // namespace quillnest
