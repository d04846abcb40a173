#pragma once
// The rows of the root list: the store's days (byDate) laid out flat, one row per entry, each
// row knowing its day (the list's section) and whether it opens or closes its day's card.
// Rebuilt once per change of the store's entries, never per row or per frame; the list view
// builds only the rows on screen, so a feed of any length scrolls alike.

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
  };
  Q_ENUM(Role)

  explicit DiaryListModel(QObject* parent = nullptr);

  DiaryStore* store() const { return store_; }
  void setStore(DiaryStore* store);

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
  };

  void rebuild();
  void releaseAfterNextFrame(std::vector<Row> rows);

  QPointer<DiaryStore> store_;
  std::vector<Row> rows_;
};

}  // namespace quillnest
