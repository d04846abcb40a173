#pragma once
// The per-user settings store, standing in for a phone platform's user defaults: texts under
// keys, in the standard per-user settings file of organisation and application "Quillnest"
// (under XDG_CONFIG_HOME when set). "Absent" and "empty text" are different values; every
// write reaches the disk at once and is announced, so that whatever shows a key can follow it.

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace quillnest {

// The organisation and application name under which the app keeps its files: the settings
// here, the HTTP cache's folder, and the app's own names.
inline constexpr char16_t kAppName[] = u"Quillnest";

class UserDefaults : public QObject {
  Q_OBJECT

 public:
  // The store of this user, shared by the whole process.
  static UserDefaults& standard();

  // A store in the settings file at `filePath` (tests give each case its own file).
  explicit UserDefaults(const QString& filePath);
  ~UserDefaults() override;

  // The text stored under `key`, or nothing when no value is stored there.
  std::optional<QString> string(const QString& key) const;
  // Stores `value` under `key` and writes the file before returning. When the file cannot be
  // written (its folder is not writable, a folder stands in its place, the disk is full), the
  // value is still read back by this process, and saved() turns false.
  void setString(const QString& key, const QString& value);
  void remove(const QString& key);

  // Whether the last write reached the file.
  bool saved() const { return saved_; }

 signals:
  // After each write through this object, once the file holds it. Writes by other processes
  // or other objects on the same file are seen on the next read, not announced.
  void changed(const QString& key);
  void savedChanged();

 private:
  UserDefaults();
  std::unique_ptr<QSettings> open() const;
  void beginWrite();
  void noteWrite();

  QString filePath_;  // empty: the standard file
  std::unique_ptr<QSettings> settings_;
  bool saved_ = true;
};

}  // namespace quillnest
