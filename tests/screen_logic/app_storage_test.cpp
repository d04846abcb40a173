// App storage as the settings sheet binds it: a text under a key of the user defaults, its
// built-in default while nothing is stored, every write stored at once and announced by every
// storage that shows the key.

#include "screens/framework/app_storage.h"

#include "platform/settings/user_defaults.h"
#include "tests/testkit/test_support.h"

#include <gtest/gtest.h>

namespace quillnest {
namespace {

using testing::readFile;
using testing::TemporarySettings;

const QString kKey = QStringLiteral("apiBase");
const QString kDefault = QStringLiteral("https://built.in/qn/diary/api");

// How often `storage` has announced a new value since the counter was made.
class Announcements {
 public:
  explicit Announcements(AppStorage& storage) {
    QObject::connect(&storage, &AppStorage::valueChanged, [this] { ++count_; });
  }
  int count() const { return count_; }

 private:
  int count_ = 0;
};

class AppStorageTest : public ::testing::Test {
 protected:
  // A storage on `key` over the test's defaults, with the test's default.
  std::unique_ptr<AppStorage> storage(const QString& key = kKey) {
    auto made = std::make_unique<AppStorage>(defaults_);
    made->setKey(key);
    made->setBuiltInDefault(kDefault);
    return made;
  }
  // What a later start of the app reads.
  std::optional<QString> storedLater() const { return UserDefaults(file_.filePath()).string(kKey); }

  TemporarySettings file_;
  UserDefaults defaults_{file_.filePath()};
};

TEST_F(AppStorageTest, ShowsItsDefaultWhileNothingIsStoredAndNeverWritesIt) {
  auto apiBase = storage();
  EXPECT_EQ(apiBase->value(), kDefault);
  Announcements changed(*apiBase);
  apiBase->setBuiltInDefault(QStringLiteral("https://other.default/api"));
  EXPECT_EQ(apiBase->value(), QStringLiteral("https://other.default/api"));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(storedLater(), std::nullopt);
  EXPECT_FALSE(readFile(file_.filePath()).contains("apiBase"));
}

TEST_F(AppStorageTest, StoresEachWriteAtOnceTheEmptyTextIncluded) {
  auto apiBase = storage();
  for (const QString& typed : {QStringLiteral(" http://例子.test/api "), QStringLiteral("")}) {
    apiBase->setValue(typed);
    EXPECT_EQ(storedLater(), std::optional(typed));
    EXPECT_EQ(apiBase->value(), typed) << "the default does not come back";
  }
}

TEST_F(AppStorageTest, AWriteIsAnnouncedByEveryStorageOnTheKeyAndNoOther) {
  auto field = storage();
  auto shownElsewhere = storage();
  auto otherKey = storage(QStringLiteral("otherKey"));
  Announcements elsewhereChanged(*shownElsewhere);
  Announcements otherKeyChanged(*otherKey);

  field->setValue(QStringLiteral("http://127.0.0.1:9/api"));
  EXPECT_EQ(elsewhereChanged.count(), 1);
  EXPECT_EQ(shownElsewhere->value(), QStringLiteral("http://127.0.0.1:9/api"));
  EXPECT_EQ(otherKeyChanged.count(), 0);
  EXPECT_EQ(otherKey->value(), kDefault);
}

TEST_F(AppStorageTest, AWriteToTheDefaultsThemselvesIsAnnounced) {
  auto apiBase = storage();
  Announcements changed(*apiBase);
  defaults_.setString(kKey, QStringLiteral("written by another part"));
  EXPECT_EQ(changed.count(), 1);
  defaults_.remove(kKey);
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(apiBase->value(), kDefault);
}

TEST_F(AppStorageTest, ReadsAfreshWhatAnotherWriterStoredInTheFile) {
  auto apiBase = storage();
  UserDefaults(file_.filePath()).setString(kKey, QStringLiteral("from another writer"));
  EXPECT_EQ(apiBase->value(), QStringLiteral("from another writer"));
}

}  // namespace
}  // namespace quillnest
