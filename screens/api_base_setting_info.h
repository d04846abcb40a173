#pragma once
// The server address setting as the settings screen binds it: the store's own key and built-in
// default, so the screen and the store read one setting with one default.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillnest {

class ApiBaseSettingInfo : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString key READ key CONSTANT)
  Q_PROPERTY(QString builtInDefault READ builtInDefault CONSTANT)

 public:
  using QObject::QObject;
  static QString key();
  static QString builtInDefault();
};

}  // namespace quillnest
