#include "platform/settings/user_defaults.h"

#include "tests/testkit/test_support.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace quillnest {
namespace {

using testing::TemporarySettings;

using testing::readFile;
using testing::writeFile;

class UserDefaultsTest : public ::testing::Test {
 protected:
  TemporarySettings file_;
  UserDefaults defaults_{file_.filePath()};
};

TEST_F(UserDefaultsTest, TellsAbsentFromEmptyFromText) {
  EXPECT_EQ(defaults_.string("apiBase"), std::nullopt);
  // Texts that the settings file format would otherwise read as its own markup or lists.
  for (const QString& value :
       {QString(), QStringLiteral("https://diary.example/qn/diary/api"),
        QStringLiteral(" 含 空格 "), QStringLiteral("a, b"), QStringLiteral("line\nbreak"),
        QStringLiteral("@ByteArray(x)"), QStringLiteral("@Invalid()"), QStringLiteral("\"quoted\""),
        QStringLiteral("x;y#z=w")}) {
    defaults_.setString("apiBase", value);
    const std::optional<QString> stored = UserDefaults(file_.filePath()).string("apiBase");
    ASSERT_TRUE(stored.has_value()) << value.toStdString();
    EXPECT_EQ(*stored, value);
    EXPECT_FALSE(stored->isNull());
  }
  defaults_.remove("apiBase");
  EXPECT_EQ(defaults_.string("apiBase"), std::nullopt);
  EXPECT_EQ(UserDefaults(file_.filePath()).string("apiBase"), std::nullopt);
}

TEST_F(UserDefaultsTest, SeesWritesOfOtherWriters) {
  UserDefaults other(file_.filePath());
  defaults_.setString("apiBase", "first");
  EXPECT_EQ(other.string("apiBase"), "first");
  other.setString("apiBase", "second");
  EXPECT_EQ(defaults_.string("apiBase"), "second");

  // As another process would: the file itself changes under both.
  ASSERT_TRUE(writeFile(file_.filePath(), "[General]\napiBase=from elsewhere\n"));
  EXPECT_EQ(defaults_.string("apiBase"), "from elsewhere");
}

TEST_F(UserDefaultsTest, ReadsHandWrittenValuesAsText) {
  ASSERT_TRUE(writeFile(file_.filePath(),
                        "[General]\nnumber=5\nlist=a, b\nbytes=@ByteArray(raw)\nquoted=\"x, y\"\n"
                        "broken=@Variant(\\0\\x1)\n"));
  EXPECT_EQ(defaults_.string("number"), "5");
  EXPECT_EQ(defaults_.string("list"), "a, b");
  EXPECT_EQ(defaults_.string("bytes"), "raw");
  EXPECT_EQ(defaults_.string("quoted"), "x, y");
  defaults_.string("broken");  // whatever it reads as, it is read without harm
}

TEST_F(UserDefaultsTest, GarbageFileIsReadAsAbsentAndThenReplaced) {
  const QByteArray garbage[] = {
      QByteArray("\x00\xff\xfe\x01\x02\x03", 6),
      "[unterminated section\napiBase",
      "\xc3\x28\xa0\xa1=\xe2\x82\n=value without key\n",
      "[General]\napiBase=@Variant(\x01\x02\x03)\n",
      QByteArray(100000, '['),
  };
  for (const QByteArray& bytes : garbage) {
    const TemporarySettings file;
    ASSERT_TRUE(writeFile(file.filePath(), bytes));
    UserDefaults defaults(file.filePath());
    defaults.string("apiBase");
    defaults.setString("apiBase", "https://diary.example/qn/diary/api");
    EXPECT_EQ(defaults.string("apiBase"), "https://diary.example/qn/diary/api");
    EXPECT_EQ(UserDefaults(file.filePath()).string("apiBase"),
              "https://diary.example/qn/diary/api");
  }
}

TEST(StandardUserDefaults, LivesInTheUsersConfigurationFolder) {
  UserDefaults& defaults = UserDefaults::standard();
  EXPECT_EQ(&defaults, &UserDefaults::standard());
  defaults.setString("standardTestKey", "stored");
  const QString expected = QDir(qEnvironmentVariable("XDG_CONFIG_HOME"))
                               .filePath(QStringLiteral("Quillnest/Quillnest.conf"));
  EXPECT_TRUE(readFile(expected).contains("standardTestKey=stored")) << expected.toStdString();
  defaults.remove("standardTestKey");
  EXPECT_EQ(defaults.string("standardTestKey"), std::nullopt);
}

}  // namespace
}  // namespace quillnest
