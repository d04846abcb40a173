// The checker as its users run it: a child process against a server on 127.0.0.1.

#include "harness/local_http_server.h"
#include "tests/testkit/test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quillnest {
namespace {

// What one run left behind. The two streams are kept apart, because the tests check which of them
// a text went to.
struct Outcome {
  int exitCode = -1;
  QString out;
  QString err;
};

// Runs the checker with `arguments`, serving the test's event loop meanwhile; the child's
// settings live under `configHome`, and `variables` are set in its environment besides.
Outcome runChecker(const QStringList& arguments, const QString& configHome,
                   const QList<QPair<QString, QString>>& variables = {}) {
  QProcess checker;
  // Starts from the test's own environment, so the child keeps its search paths and the like; only
  // the names inserted below are replaced.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
  environment.insert(QStringLiteral("TZ"), QStringLiteral("Asia/Shanghai"));
  // Inserted last, and insert() overwrites, so a caller can replace the two values above too.
  for (const auto& [name, value] : variables) environment.insert(name, value);
  checker.setProcessEnvironment(environment);
  // start() returns before the child has done its work, and the child's requests are answered from
  // this process's event loop. The wait therefore has to run that loop: a blocking
  // waitForFinished() would leave the child without a reply.
  checker.start(QStringLiteral(QUILLNEST_FEED_TOOL), arguments);
  (void)QTest::qWaitFor([&] { return checker.state() == QProcess::NotRunning; },
                        testing::kWaitLimitMs);
  return {checker.exitCode(), QString::fromUtf8(checker.readAllStandardOutput()),
          QString::fromUtf8(checker.readAllStandardError())};
}

// Not in the order printed: "not a day" comes first there because 'n' compares above '2', then
// 2024-12-25, then the two entries of 2024-01-05 by author, kpm before zed. In the raw string `\n`
// is the JSON escape, so the title holds a line break only after decoding.
const QByteArray kFeed = R"({"entries":[
  {"id":"k","author":"kpm","date":"2024-01-05","title":"第二\n行","done":["a","b","c"],"problems":["p"],"body":""},
  {"id":"w","author":"wren","date":"2024-12-25","title":"圣诞","done":[],"problems":[],"body":"x"},
  {"id":"z","author":"zed","date":"2024-01-05","title":"无徽章","done":[],"problems":["q"],"body":""},
  {"id":"n","author":"","date":"not a day","title":"","done":[""],"problems":[],"body":""}
]})";

// GoogleTest builds a new fixture for each test, so every test starts with a server of its own and
// an empty settings folder.
class CheckerTest : public ::testing::Test {
 protected:
  void serve(ScriptedReply reply) {
    // Captures the reply by value, since the handler runs after serve() has returned. It answers
    // any path alike, so a test that cares about the path checks the recorded target.
    server_.setHandler([reply](const ServedRequest&) { return reply; });
  }
  // The path in it lets a test see that "/entries" is appended to the base and does not replace
  // its path.
  QString base() const { return server_.url(QStringLiteral("/qn/diary/api")); }
  Outcome run(const QStringList& arguments) { return runChecker(arguments, configHome_.path()); }

  LocalHttpServer server_;
  QTemporaryDir configHome_;
};

TEST_F(CheckerTest, PrintsTheDiaryAsTheListShowsIt) {
  serve(ScriptedReply::ok(kFeed));
  const Outcome outcome = run({base()});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
  // A count of zero drops its badge together with the separator, as in the line of 2024-12-25. The
  // one empty text in `done` of the first entry printed still counts as 1, and its empty title
  // leaves a trailing separator. The line break in the title of entry "k" becomes a space, which
  // keeps one line per entry.
  EXPECT_EQ(outcome.out.toStdString(),
            "not a day\n"
            "  📝  · 1 成就 · \n"
            "\n"
            "12月25日 星期三\n"
            "  🐟 阿竹 · 圣诞\n"
            "\n"
            "1月5日 星期五\n"
            "  🤖 KPM · 3 成就 · 1 问题 · 第二 行\n"
            "  📝 zed · 1 问题 · 无徽章\n");
  EXPECT_TRUE(outcome.err.isEmpty());
  ASSERT_EQ(server_.requestCount(), 1);
  EXPECT_EQ(server_.requests()[0].target, "/qn/diary/api/entries");
}

TEST_F(CheckerTest, PrintsJsonInDayOrderWithEveryMember) {
  serve(ScriptedReply::ok(kFeed));
  const Outcome outcome = run({QStringLiteral("--json"), base()});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(outcome.out.toUtf8(), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << outcome.out.toStdString();
  const QJsonArray days = document.object().value(u"days").toArray();
  ASSERT_EQ(days.size(), 3);
  EXPECT_EQ(days[0].toObject().value(u"day").toString(), u"not a day");
  // A day that is no date serves as its own heading: prettyDate() gives such text back unchanged.
  EXPECT_EQ(days[0].toObject().value(u"heading").toString(), u"not a day");
  const QJsonObject lastDay = days[2].toObject();
  EXPECT_EQ(lastDay.value(u"heading").toString(), u"1月5日 星期五");
  const QJsonArray entries = lastDay.value(u"entries").toArray();
  ASSERT_EQ(entries.size(), 2);
  const QJsonObject first = entries[0].toObject();
  EXPECT_EQ(first.keys().size(), 7);
  EXPECT_EQ(first.value(u"id").toString(), u"k");
  EXPECT_EQ(first.value(u"title").toString(), u"第二\n行");
  EXPECT_EQ(first.value(u"done").toArray().size(), 3);
  EXPECT_EQ(first.value(u"body").toString(), u"");
  EXPECT_EQ(entries[1].toObject().value(u"id").toString(), u"z");
}

// Every byte of the JSON: the members in the order of the feed's format (day, heading,
// entries; an entry's seven members as the feed has them), no blanks, one line.
TEST_F(CheckerTest, PrintsJsonExactly) {
  serve(ScriptedReply::ok(
      R"({"entries":[{"id":"q\"\\/","author":"wren","date":"2024-01-05",)"
      R"("title":"\t\u0001\u001f\u007f\u2028🐟é","done":["a\r\nb"],"problems":[],"body":"\b\f"}]})"));
  const Outcome outcome = run({QStringLiteral("--json"), base()});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
  // The quote, the backslash and the characters below U+0020 come back escaped, in the short form
  // where JSON has one. U+007F and U+2028 are escaped in the feed but written as themselves here,
  // which is why the title's piece is an ordinary literal: in a raw one `\x7f` would stay four
  // characters.
  EXPECT_EQ(outcome.out.toStdString(),
            R"({"days":[{"day":"2024-01-05","heading":"1月5日 星期五","entries":[)"
            R"({"id":"q\"\\/","author":"wren","date":"2024-01-05",)"
            "\"title\":\"\\t\\u0001\\u001f\x7f\u2028🐟é\",\"done\":[\"a\\r\\nb\"],"
            R"("problems":[],"body":"\b\f"}]}]})"
            "\n");
}

TEST_F(CheckerTest, FailuresPrintTheAppsMessageAndExitOne) {
  struct Case {
    const char* name;
    std::function<QString(LocalHttpServer&)> arrange;  // gives the address
    QString message;
  };
  // Each case fails at a different stage: the answer's status, the decoding of a body that is
  // valid JSON but no object, and the address itself, refused before a request is sent.
  const Case cases[] = {
      {"status",
       [](LocalHttpServer& s) {
         s.setHandler([](const ServedRequest&) { return ScriptedReply::withStatus(404); });
         return s.url();
       },
       QStringLiteral("服务器返回 404")},
      {"undecodable",
       [](LocalHttpServer& s) {
         s.setHandler([](const ServedRequest&) { return ScriptedReply::ok("[]"); });
         return s.url();
       },
       QStringLiteral("连不上：顶层应为对象，实际是数组")},
      {"rejected", [](LocalHttpServer&) { return QStringLiteral("http://a b"); },
       QStringLiteral("地址格式不对")},
  };
  for (const Case& c : cases) {
    const Outcome outcome = run({c.arrange(server_)});
    EXPECT_EQ(outcome.exitCode, 1) << c.name;
    EXPECT_EQ(outcome.err, c.message + u'\n') << c.name;
    EXPECT_TRUE(outcome.out.isEmpty()) << c.name;
  }
}

TEST_F(CheckerTest, WithoutAnAddressUsesTheStoredSettingAsItIs) {
  serve(ScriptedReply::ok(R"({"entries":[]})"));
  const QString folder = QDir(configHome_.path()).filePath(QStringLiteral("Quillnest"));
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile settings(QDir(folder).filePath(QStringLiteral("Quillnest.conf")));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write("[General]\napiBase=" + server_.url(QStringLiteral("/stored/")).toUtf8() + "\n");
  // Closing flushes QFile's buffer; without it the child could find the file still empty.
  settings.close();

  const Outcome outcome = run({});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
  EXPECT_TRUE(outcome.out.isEmpty());
  ASSERT_EQ(server_.requestCount(), 1);
  // The stored text ends in a slash and "/entries" is appended to it untouched, hence the double
  // slash.
  EXPECT_EQ(server_.requests()[0].target, "/stored//entries");
}

// The address goes to the store as it is: no settings file is made for it, in the temporary
// folder or in the user's, so neither has to be writable.
TEST_F(CheckerTest, HandsTheAddressGivenToTheStoreWithoutAFile) {
  serve(ScriptedReply::ok(kFeed));
  // A temporary folder in which nothing can be made, even by root: a file's name.
  QTemporaryDir scratch;
  const QString notAFolder = QDir(scratch.path()).filePath(QStringLiteral("not-a-folder"));
  ASSERT_TRUE(testing::writeFile(notAFolder, {}));
  const Outcome outcome =
      runChecker({base()}, configHome_.path(), {{QStringLiteral("TMPDIR"), notAFolder}});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
  EXPECT_TRUE(outcome.err.isEmpty());
  EXPECT_TRUE(outcome.out.contains(u"圣诞"));
  EXPECT_EQ(QDir(configHome_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList());
}

TEST_F(CheckerTest, WrongUsageExitsTwo) {
  const QStringList usages[] = {
      {QStringLiteral("--nope")},
      {QStringLiteral("http://a"), QStringLiteral("http://b")},
      {QStringLiteral("-json")},       // one dash: not the long option
      {QStringLiteral("--json=yes")},  // the option takes no value
      {QStringLiteral("--help=yes")},
      {QStringLiteral("--help"), QStringLiteral("--nope")},  // a wrong word wins over help
  };
  for (const QStringList& arguments : usages) {
    const Outcome outcome = run(arguments);
    // 2 is kept for a wrong command line, apart from the 1 of a failed refresh.
    EXPECT_EQ(outcome.exitCode, 2) << arguments.join(u' ').toStdString();
    EXPECT_TRUE(outcome.err.startsWith(u"usage: quillnest-feed")) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.out.isEmpty()) << arguments.join(u' ').toStdString();
  }
  EXPECT_EQ(server_.requestCount(), 0);
}

TEST_F(CheckerTest, AskedForHelpPrintsTheUsageOnStandardOutput) {
  const QStringList askings[] = {
      {QStringLiteral("--help")},
      {QStringLiteral("--json"), QStringLiteral("--help"), QStringLiteral("http://a")},
  };
  for (const QStringList& arguments : askings) {
    const Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.exitCode, 0) << arguments.join(u' ').toStdString();
    EXPECT_TRUE(outcome.out.startsWith(u"usage: quillnest-feed")) << outcome.out.toStdString();
    EXPECT_TRUE(outcome.err.isEmpty()) << outcome.err.toStdString();
  }
  EXPECT_EQ(server_.requestCount(), 0);
}

// Options may stand after the address; after "--" every word is the address.
TEST_F(CheckerTest, ReadsOptionsAnywhereBeforeTheEndOfOptions) {
  serve(ScriptedReply::ok(R"({"entries":[]})"));
  const QStringList arguments[] = {
      {base(), QStringLiteral("--json")},
      {QStringLiteral("--json"), QStringLiteral("--"), base()},
  };
  for (const QStringList& given : arguments) {
    const Outcome outcome = run(given);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(outcome.out, u"{\"days\":[]}\n") << given.join(u' ').toStdString();
  }
  const Outcome dashes = run({QStringLiteral("--"), QStringLiteral("--json")});
  // A word refused as an option would give 2; 1 means that it got as far as being used as an
  // address, and failed there.
  EXPECT_EQ(dashes.exitCode, 1) << "\"--json\" taken as the address";
  EXPECT_TRUE(dashes.out.isEmpty());
}

TEST_F(CheckerTest, ShowsTheBundledSampleDiary) {
  QFile sample(testing::sourcePath(QStringLiteral("samples/diary.json")));
  ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
  serve(ScriptedReply::ok(sample.readAll()));
  const Outcome outcome = run({QStringLiteral("--json"), base()});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
  const QJsonArray days =
      QJsonDocument::fromJson(outcome.out.toUtf8()).object().value(u"days").toArray();
  // Also keeps the loop below from passing on an empty list.
  ASSERT_GE(days.size(), 7);
  QString previous;
  for (const auto& day : days) {
    const QString text = day.toObject().value(u"day").toString();
    // The first day has nothing before it to compare with. After that, ISO days compare as text in
    // the order of time ("2024-12-25" > "2024-01-05"), and the strict comparison also rules out
    // one day split into two neighbouring groups.
    if (!previous.isEmpty()) {
      EXPECT_GT(previous, text) << "days newest first";
    }
    previous = text;
  }
}

}  // namespace
}  // namespace quillnest
