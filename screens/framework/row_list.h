#pragma once
// A list view's rows as a screen reader meets them: one list of every row of the view's model,
// in the model's order, whether the view has built the row yet or not, so that a reader counts
// the rows there are and says where a row stands among them ("3 of 32"). A list view builds
// only the rows near the screen, and a reader counts the items it is shown. The headings
// between the rows are read beside the list, not among its items, where they would be counted
// as rows. QML gives it its role and name as for any item (Accessible.role: Accessible.List);
// the view goes inside it and is handed over as `view`.

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quillnest {

class RowList : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)

 public:
  explicit RowList(QQuickItem* parent = nullptr);
  ~RowList() override;

  QQuickItem* view() const { return view_; }
  void setView(QQuickItem* view);

  // The rows of the view's model, and the row at `index`: the view's item for it once built.
  // A row not built yet is read as the model gives it to readers, by its
  // Qt::AccessibleTextRole (its name) and Qt::AccessibleDescriptionRole.
  int rowCount() const;
  QQuickItem* builtRow(int index) const;
  QString rowText(int index, Qt::ItemDataRole role) const;

 signals:
  void viewChanged();

 private slots:
  void watchModel();

 private:
  void forgetUnbuiltRows();

  QPointer<QQuickItem> view_;
  QMetaObject::Connection modelConnection_;
  QList<QMetaObject::Connection> modelWatches_;

  friend class RowListAccessible;
};

}  // namespace quillnest
