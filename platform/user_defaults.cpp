#include "platform/user_defaults.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace quillnest {
namespace {

// The text of a stored value. Our own writes are always texts; a hand-edited file may hold
// what the INI reader turns into a list ("a, b") or another type, which is read as its text
// where it has one.
std::optional<QString> textOf(const QVariant& value) {
  if (!value.isValid()) return std::nullopt;
  if (value.typeId() == QMetaType::QStringList) {
    return value.toStringList().join(QStringLiteral(", "));
  }
  if (!value.canConvert<QString>()) return std::nullopt;
  QString text = value.toString();
  // QSettings reads "key=" back as a null text; it is a stored empty text all the same.
  if (text.isNull()) text = QStringLiteral("");
  return text;
}

}  // namespace

UserDefaults& UserDefaults::standard() {
  // Never destroyed, so no write is lost to the order of static destruction at exit; every
  // write is on disk already.
  static UserDefaults* const defaults = new UserDefaults();
  return *defaults;
}

UserDefaults::UserDefaults()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QString::fromUtf16(kAppName),
                                            QString::fromUtf16(kAppName))) {
  // Only this user's own file counts: a key it lacks is absent, whatever /etc/xdg holds.
  settings_->setFallbacksEnabled(false);
}

UserDefaults::UserDefaults(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

UserDefaults::~UserDefaults() = default;

std::optional<QString> UserDefaults::string(const QString& key) const {
  // Re-reads the file when another process or another store on it has written since.
  settings_->sync();
  return textOf(settings_->value(key));
}

void UserDefaults::setString(const QString& key, const QString& value) {
  settings_->setValue(key, value);
  settings_->sync();
  emit changed(key);
}

void UserDefaults::remove(const QString& key) {
  settings_->remove(key);
  settings_->sync();
  emit changed(key);
}

}  // namespace quillnest
