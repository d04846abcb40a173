#pragma once
// One control, however it is pressed: a pointer's click (QML calls click()), Space, Return or
// Enter while it has the keyboard focus, or a screen reader's press action all come out as one
// clicked(), and none while it is disabled.
//
// A screen reader meets it as one thing: QML says what it is, as for any item (Accessible.role,
// Accessible.name); this type adds the states that Qt Quick leaves out for its own items in
// this Qt: disabled while the item is, and busy while `busy` holds. What it draws inside is not
// read apart.

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quillnest {

class ControlItem : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)

 public:
  explicit ControlItem(QQuickItem* parent = nullptr);

  bool busy() const { return busy_; }
  void setBusy(bool busy);

  Q_INVOKABLE void click();

 signals:
  void clicked();
  void busyChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool busy_ = false;
};

}  // namespace quillnest
