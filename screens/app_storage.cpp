#include "screens/app_storage.h"

#include "platform/user_defaults.h"

namespace quillnest {
namespace {

// One announcer per process: a write through any AppStorage reaches all of them.
class StorageWrites : public QObject {
  Q_OBJECT

 public:
  static StorageWrites& instance() {
    static StorageWrites* const writes = new StorageWrites();
    return *writes;
  }

 signals:
  void written(UserDefaults* defaults, const QString& key);
};

}  // namespace

AppStorage::AppStorage(QObject* parent) : AppStorage(UserDefaults::standard(), parent) {}

AppStorage::AppStorage(UserDefaults& defaults, QObject* parent)
    : QObject(parent), defaults_(&defaults) {
  connect(&StorageWrites::instance(), &StorageWrites::written, this,
          [this](UserDefaults* defaults, const QString& key) {
            if (defaults == defaults_ && key == key_) emit valueChanged();
          });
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
  // A stored text hides the default: with "a" stored, a new default leaves value() at "a".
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
  emit StorageWrites::instance().written(defaults_, key_);
}

}  // namespace quillnest

#include "app_storage.moc"
