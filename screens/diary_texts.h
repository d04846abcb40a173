#pragma once
// The texts the screens derive from store data, for QML: the day heading of a section and the
// clock time of the last success. Both are computed afresh on every call.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillnest {

class DiaryTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  Q_INVOKABLE static QString prettyDate(const QString& day);
  Q_INVOKABLE static QString timeOfDay(const QDateTime& moment);
};

}  // namespace quillnest
