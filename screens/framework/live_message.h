#pragma once
// A message that stays in place while it changes (the time of the last success), heard as a
// notification is: a reader speaks a notification as it comes to show, so each new message of
// an `item` that shows is told to readers as the item's showing anew. The first message is
// heard as the item itself comes to show.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillnest {

class LiveMessage : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged)
  Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)

 public:
  explicit LiveMessage(QObject* parent = nullptr);

  QQuickItem* item() const { return item_; }
  void setItem(QQuickItem* item);
  QString message() const { return message_; }
  void setMessage(const QString& message);

 signals:
  void itemChanged();
  void messageChanged();

 private:
  QPointer<QQuickItem> item_;
  QString message_;
};

}  // namespace quillnest
