#include "platform/settings/user_defaults.h"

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

UserDefaults::UserDefaults() : settings_(open()) {}

UserDefaults::UserDefaults(const QString& filePath) : filePath_(filePath), settings_(open()) {}

UserDefaults::~UserDefaults() = default;

std::unique_ptr<QSettings> UserDefaults::open() const {
  if (!filePath_.isEmpty()) return std::make_unique<QSettings>(filePath_, QSettings::IniFormat);
  auto settings =
      std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                  QString::fromUtf16(kAppName), QString::fromUtf16(kAppName));
  // Only this user's own file counts: a key it lacks is absent, whatever /etc/xdg holds.
  settings->setFallbacksEnabled(false);
  return settings;
}

void UserDefaults::noteWrite() {
  const bool saved = settings_->status() == QSettings::NoError;
  if (saved == saved_) return;
  saved_ = saved;
  emit savedChanged();
}

std::optional<QString> UserDefaults::string(const QString& key) const {
  // Re-reads the file when another process or another store on it has written since.
  settings_->sync();
  return textOf(settings_->value(key));
}

// QSettings keeps the first error it met for good: after one, the next write goes through a new
// object on the same file (which still holds what was not written), so that it tells of its own
// write alone.
void UserDefaults::beginWrite() {
  if (!saved_) settings_ = open();
}

void UserDefaults::setString(const QString& key, const QString& value) {
  beginWrite();
  settings_->setValue(key, value);
  settings_->sync();
  noteWrite();
  emit changed(key);
}

void UserDefaults::remove(const QString& key) {
  beginWrite();
  settings_->remove(key);
  settings_->sync();
  noteWrite();
  emit changed(key);
}

}  // namespace quillnest
