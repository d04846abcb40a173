/*
 * Ties one key of a defaults store to a text without keeping a copy of it. Reads go to the store,
 * and a write comes back as the store's changed signal, which is let through only for the current
 * key.
 */
#include "screens/framework/app_storage.h"

#include "platform/settings/user_defaults.h"

namespace quillnest {

AppStorage::AppStorage(QObject* parent) : AppStorage(UserDefaults::standard(), parent) {}

// The store is held by plain pointer and not owned, so it must outlive every use of this object.
AppStorage::AppStorage(UserDefaults& defaults, QObject* parent)
    : QObject(parent), defaults_(&defaults) {
  connect(defaults_, &UserDefaults::changed, this, [this](const QString& key) {
    if (key == key_) emit valueChanged();
  });
  connect(defaults_, &UserDefaults::savedChanged, this, &AppStorage::savedChanged);
}

void AppStorage::setKey(const QString& key) {
  if (key == key_) return;
  key_ = key;
  emit keyChanged();
  emit valueChanged();
}

void AppStorage::setBuiltInDefault(const QString& text) {
  if (text == builtInDefault_) return;
  builtInDefault_ = text;
  emit builtInDefaultChanged();
  // A stored text hides the default, so the value changes only when none is stored.
  if (!defaults_->string(key_)) emit valueChanged();
}

QString AppStorage::value() const {
  if (key_.isEmpty()) return builtInDefault_;
  return defaults_->string(key_).value_or(builtInDefault_);
}

void AppStorage::setValue(const QString& value) {
  // Without a key there is nowhere to store; the write is dropped rather than stored under "".
  if (key_.isEmpty()) return;
  defaults_->setString(key_, value);
}

bool AppStorage::saved() const { return defaults_->saved(); }

}  // namespace quillnest
