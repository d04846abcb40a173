// The settings file against what can happen to a file: a process killed right after writing
// it, and a file that is unreadable, cut short or garbage.

#include "platform/settings/user_defaults.h"
#include "store/diary_store.h"

#include "harness/local_http_server.h"
#include "tests/testkit/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quillnest {
namespace {

const QString kKey = QStringLiteral("apiBase");

TEST(SettingsFile, AWriteSurvivesSigkillRightAfterIt) {
  testing::TemporarySettings file;
  for (const QString& value : {QStringLiteral("http://127.0.0.1:1/第一"), QStringLiteral("")}) {
    QProcess writer;
    writer.start(QStringLiteral(QUILLNEST_SETTINGS_WRITER), {file.filePath(), kKey, value});
    ASSERT_TRUE(writer.waitForFinished(30000));
    // QProcess reports death by a signal as CrashExit. A writer that returned early, say with 2
    // for a wrong argument count, would count as NormalExit, so this proves the kill took place.
    ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << "the writer was to be killed";
    // A new object in this process can know the value only from the file, so the text must have
    // got there before the writer died.
    EXPECT_EQ(UserDefaults(file.filePath()).string(kKey), std::optional(value));
  }
}

// A write that does not reach the file (a folder stands where the file should be, as a full
// disk or a folder without write permission would have it) is told, and the value is still the
// one this process reads; once the file can be written again, the next write is saved.
TEST(SettingsFile, AWriteThatFailsIsToldAndTheValueStillServesThisProcess) {
  testing::TemporarySettings file;
  UserDefaults defaults(file.filePath());
  defaults.setString(kKey, QStringLiteral("http://127.0.0.1:1/saved"));
  ASSERT_TRUE(defaults.saved());
  ASSERT_TRUE(QFile::remove(file.filePath()));
  ASSERT_TRUE(QDir().mkdir(file.filePath()));
  int told = 0;
  QObject::connect(&defaults, &UserDefaults::savedChanged, [&] { ++told; });

  defaults.setString(kKey, QStringLiteral("http://127.0.0.1:2/unsaved"));
  EXPECT_FALSE(defaults.saved());
  EXPECT_EQ(told, 1);
  EXPECT_EQ(readApiBase(defaults), QStringLiteral("http://127.0.0.1:2/unsaved"));
  defaults.setString(kKey, QStringLiteral("http://127.0.0.1:3/unsaved"));
  EXPECT_FALSE(defaults.saved());
  EXPECT_EQ(told, 1);

  ASSERT_TRUE(QDir().rmdir(file.filePath()));
  defaults.setString(kKey, QStringLiteral("http://127.0.0.1:4/saved"));
  EXPECT_TRUE(defaults.saved());
  EXPECT_EQ(told, 2);
  QSettings later(file.filePath(), QSettings::IniFormat);
  EXPECT_EQ(later.value(kKey).toString(), QStringLiteral("http://127.0.0.1:4/saved"));
}

// One kind of damage. The name also becomes the suffix of the test's name, so it must be unique
// and hold only letters, digits and underscores.
struct DamagedFile {
  const char* name;
  QByteArray bytes;
  QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
};
// ctest lists each case with its printed parameter: its name, not its bytes.
void PrintTo(const DamagedFile& c, std::ostream* out) { *out << c.name; }

class DamagedSettingsFile : public ::testing::TestWithParam<DamagedFile> {
 protected:
  void SetUp() override {
    QFile damaged(file_.filePath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(GetParam().bytes);
    damaged.close();
    // Permissions come last, because a file that already lacked them could not be opened to put
    // the bytes in.
    ASSERT_TRUE(damaged.setPermissions(GetParam().permissions));
  }
  testing::TemporarySettings file_;
};

TEST_P(DamagedSettingsFile, ReadsAsNothingStoredAndIsReplacedByTheNextWrite) {
  UserDefaults defaults(file_.filePath());
  EXPECT_EQ(readApiBase(defaults), defaultApiBase());

  defaults.setString(kKey, QStringLiteral("http://127.0.0.1:9/api"));
  EXPECT_EQ(readApiBase(defaults), QStringLiteral("http://127.0.0.1:9/api"));
  // What a later start of the app reads.
  EXPECT_EQ(UserDefaults(file_.filePath()).string(kKey),
            std::optional(QStringLiteral("http://127.0.0.1:9/api")));
  // Looks at the raw file, past the settings class. In the unreadable case this open also shows
  // that the write left a file its owner can read again.
  QFile written(file_.filePath());
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_TRUE(written.readAll().contains("apiBase=http://127.0.0.1:9/api"));
}

// The same bytes on every run, so a failure can be repeated. 7919 leaves 239 when divided by 256,
// an odd step, so the sequence 13, 252, 235 and so on meets all 256 values, NUL and line feed
// among them, before it repeats; 4096 bytes are 16 such rounds.
QByteArray garbage() {
  QByteArray bytes;
  for (int i = 0; i < 4096; ++i) bytes.append(static_cast<char>((i * 7919 + 13) % 256));
  return bytes;
}

// The case with NUL bytes gives its length, since a QByteArray made from a bare literal would end
// at the first NUL; 12 is the eleven bytes written out plus the literal's own closing NUL. The
// last case passes empty permissions, which takes reading and writing away even from the owner.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSettingsFile,
    ::testing::Values(DamagedFile{"Empty", ""}, DamagedFile{"CutShortInTheKey", "[General]\napiBa"},
                      DamagedFile{"CutShortInTheSection", "[Gene"},
                      DamagedFile{"Garbage", garbage()},
                      DamagedFile{"NulBytesAndBrokenUtf8",
                                  QByteArray("\0\0\xff\xfe[\xc3\n=\n\xe4\xb8", 12)},
                      DamagedFile{"ANameWithoutValueOrEquals", "[General]\napiBase\n"},
                      DamagedFile{"Unreadable", "[General]\nother=1\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFile, TheCheckerReadsADamagedFileWithoutFaltering) {
  LocalHttpServer server([](const ServedRequest&) {
    return ScriptedReply::ok(
        R"({"entries":[{"id":"1","author":"kpm","date":"2026-07-01","title":"读到了","done":[],)"
        R"("problems":[],"body":""}]})");
  });
  QTemporaryDir configHome;
  ASSERT_TRUE(QDir(configHome.path()).mkpath(QStringLiteral("Quillnest")));
  QFile settings(configHome.filePath(QStringLiteral("Quillnest/Quillnest.conf")));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  // A good line, then what a disk gives back after a crash.
  settings.write("[General]\napiBase=" + server.url(QStringLiteral("/api")).toUtf8() + "\n" +
                 garbage());
  settings.close();

  QProcess checker;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Only the configuration folder is replaced; the rest of the environment stays, as the child may
  // need it to start.
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome.path());
  checker.setProcessEnvironment(environment);
  checker.start(QStringLiteral(QUILLNEST_FEED_TOOL), QStringList());
  // Unlike waitForFinished, this wait keeps the thread's event loop turning, and sockets that live
  // on this thread can answer the checker only while it turns.
  ASSERT_TRUE(QTest::qWaitFor([&] { return checker.state() == QProcess::NotRunning; },
                              testing::kWaitLimitMs));
  EXPECT_EQ(checker.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(checker.exitCode(), 0);
  // The title comes from the server above, so finding it shows that the good line was still read
  // in spite of the garbage after it.
  EXPECT_TRUE(
      QString::fromUtf8(checker.readAllStandardOutput()).contains(QStringLiteral("读到了")));
  EXPECT_EQ(checker.readAllStandardError(), QByteArray());
}

}  // namespace
}  // namespace quillnest
