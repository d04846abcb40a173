#pragma once
// Formats store data into the texts the screens show, for QML: the day heading of a section and the
// clock time of the last success. Both are computed afresh on every call.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillnest {

class DiaryFormatter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  Q_INVOKABLE static QString prettyDate(const QString& day);
  // The heading of the root list's section `section` (day_section.h): its day's prettyDate.
  Q_INVOKABLE static QString sectionHeading(const QString& section);
  Q_INVOKABLE static QString timeOfDay(const QDateTime& moment);
};

}  // namespace quillnest
