#pragma once
// A text bound to a key of the standard user defaults, for QML: `value` is the stored text, or
// `builtInDefault` while nothing is stored under `key`. Writing `value` stores it at once (the
// default is never written). Every write to the key through these defaults, by this storage or
// another, is announced as a new value, so whatever shows it is redrawn; so is a write that
// could not reach the settings file (`saved`).

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillnest {

class UserDefaults;

class AppStorage : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
  Q_PROPERTY(QString builtInDefault READ builtInDefault WRITE setBuiltInDefault NOTIFY
                 builtInDefaultChanged)
  Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
  // Whether the last write reached the settings file. When it did not, the value is still what
  // this process reads, for this session only.
  Q_PROPERTY(bool saved READ saved NOTIFY savedChanged)

 public:
  explicit AppStorage(QObject* parent = nullptr);
  // Over another defaults store than the standard one.
  AppStorage(UserDefaults& defaults, QObject* parent = nullptr);

  QString key() const { return key_; }
  void setKey(const QString& key);
  QString builtInDefault() const { return builtInDefault_; }
  void setBuiltInDefault(const QString& text);

  // Read afresh from the defaults store on every read: another writer may have changed it.
  QString value() const;
  void setValue(const QString& value);

  bool saved() const;

 signals:
  void keyChanged();
  void builtInDefaultChanged();
  void valueChanged();
  void savedChanged();

 private:
  UserDefaults* defaults_;
  QString key_;
  QString builtInDefault_;
};

}  // namespace quillnest
