// Runs the built sample server as a child process and talks to it with a plain Qt client.

#include "harness/child_process.h"
#include "model/feed_decoder.h"
#include "tests/testkit/test_support.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QStringList>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <signal.h>

#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace quillnest {
namespace {

using testing::sourcePath;

using testing::readFile;
using testing::writeFile;

// The server process, stopped (and reaped) with the object.
class SampleServer {
 public:
  // start() returns before the server is up, and nothing here waits for it. A server that never
  // starts shows later, as an empty nextLine() or an exitCode() of -1.
  explicit SampleServer(QStringList arguments) {
    process_.setProgram(QStringLiteral(QUILLNEST_SAMPLE_SERVER));
    process_.setArguments(std::move(arguments));
    process_.start();
  }
  ~SampleServer() { endProcess(process_); }

  // The next line the server prints (the first is its address, once it listens); empty if it
  // ended or said nothing.
  QString nextLine() {
    // One deadline covers all the waits of a call, so output that trickles in without a newline
    // cannot stretch it past ten seconds.
    const QDeadlineTimer deadline(10000);
    // A line already buffered is returned without waiting, so when several lines arrive in one
    // read, later calls hand them out one by one.
    while (!process_.canReadLine() && !deadline.hasExpired()) {
      if (!process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) break;
    }
    return QString::fromUtf8(process_.readLine()).trimmed();
  }

  // Exit code after a normal end within the time, or -1.
  int exitCode(int waitMs = 10000) {
    // Ask once per process: waitForFinished() also returns false for a process already known to
    // have ended, so a second call would give -1. So does a process killed by a signal, which is
    // no NormalExit.
    if (!process_.waitForFinished(waitMs) || process_.exitStatus() != QProcess::NormalExit) {
      return -1;
    }
    return process_.exitCode();
  }
  // Reading empties the buffer, so a second call returns only what came since. Call it after
  // exitCode(), when all of the output has arrived.
  QByteArray standardError() { return process_.readAllStandardError(); }
  qint64 processId() const { return process_.processId(); }

 private:
  QProcess process_;
};

// A copy of what the tests need from a reply, since send() deletes the reply itself when it
// returns.
struct Answer {
  // Stays 0 when no HTTP answer came, for then the reply has no status attribute to convert.
  int status = 0;
  QByteArray body;
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
  std::vector<std::pair<QByteArray, QByteArray>> headers;

  // Header names are compared without regard to case, as HTTP has them, and the first match wins.
  // A missing header gives an empty value, so comparing with "" also checks that a header is
  // absent.
  QByteArray header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
      if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
  }
};

class SampleServerTest : public ::testing::Test {
 protected:
  Answer send(const QByteArray& method, const QString& url,
              const std::vector<std::pair<QByteArray, QByteArray>>& headers = {}) {
    QNetworkRequest request{QUrl(url)};
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    // The caller owns the reply of sendCustomRequest(), hence the unique_ptr. Only a POST carries
    // a body, the single byte "x".
    std::unique_ptr<QNetworkReply> reply(
        network_.sendCustomRequest(request, method, method == "POST" ? "x" : QByteArray()));
    // EXPECT and not ASSERT, because a fatal assertion can only return from a void function. After
    // a timeout the code runs on and gives an Answer with status 0, on which the caller's own
    // checks fail.
    EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, testing::kWaitLimitMs));
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.error = reply->error();
    for (const auto& pair : reply->rawHeaderPairs()) answer.headers.push_back(pair);
    return answer;
  }
  Answer get(const QString& url, const std::vector<std::pair<QByteArray, QByteArray>>& h = {}) {
    return send("GET", url, h);
  }

  QNetworkAccessManager network_;
};

TEST_F(SampleServerTest, ServesTheSampleFeedAndRevalidatesIt) {
  // Port 0 asks the system for a free port, so the number is known only from the address line the
  // server prints.
  SampleServer server({"--port", "0"});
  const QString base = server.nextLine();
  ASSERT_TRUE(base.startsWith("http://127.0.0.1:")) << base.toStdString();
  ASSERT_TRUE(base.endsWith("/qn/diary/api")) << base.toStdString();

  const Answer first = get(base + "/entries");
  ASSERT_EQ(first.status, 200);
  // Without an Accept-Encoding of the test's own, Qt offers compression and unpacks the answer
  // itself, so the body compares equal to the file even if it travelled as gzip.
  EXPECT_EQ(first.body, readFile(sourcePath("samples/diary.json")));
  EXPECT_EQ(first.header("Content-Type"), "application/json; charset=utf-8");
  const QByteArray tag = first.header("ETag");
  // A strong tag with something between its quotes: a weak one would begin with W/ and fail, and
  // so would the empty "".
  ASSERT_TRUE(tag.size() > 2 && tag.startsWith('"') && tag.endsWith('"')) << tag.toStdString();
  const QByteArray lastModified = first.header("Last-Modified");
  EXPECT_TRUE(lastModified.endsWith(" GMT")) << lastModified.toStdString();

  // The sample must be a feed that the app itself accepts.
  const FeedDecodeResult decoded = decodeFeed(first.body.toStdString());
  // The message is evaluated only when the assertion fails. That matters, as std::get of the
  // alternative not held would throw.
  ASSERT_TRUE(std::holds_alternative<DiaryResponse>(decoded))
      << std::get<FeedDecodeFailure>(decoded).description.toStdString();
  EXPECT_GE(std::get<DiaryResponse>(decoded).entries.size(), 25u);

  const Answer byTag = get(base + "/entries", {{"If-None-Match", tag}});
  EXPECT_EQ(byTag.status, 304);
  EXPECT_TRUE(byTag.body.isEmpty());
  EXPECT_EQ(byTag.header("ETag"), tag);

  // If-None-Match may hold a list and is compared weakly: "old" does not match, but the second tag
  // does once its W/ is ignored.
  const Answer byTagInList = get(base + "/entries", {{"If-None-Match", "\"old\", W/" + tag}});
  EXPECT_EQ(byTagInList.status, 304);

  const Answer byDate = get(base + "/entries", {{"If-Modified-Since", lastModified}});
  EXPECT_EQ(byDate.status, 304);
  EXPECT_TRUE(byDate.body.isEmpty());

  // A tag that does not match wins over a date that would.
  const Answer staleTag =
      get(base + "/entries", {{"If-None-Match", "\"old\""}, {"If-Modified-Since", lastModified}});
  EXPECT_EQ(staleTag.status, 200);
  EXPECT_EQ(staleTag.body, first.body);

  const Answer olderDate =
      get(base + "/entries", {{"If-Modified-Since", "Sun, 06 Nov 1994 08:49:37 GMT"}});
  EXPECT_EQ(olderDate.status, 200);
}

TEST_F(SampleServerTest, AnswersOnlyTheEntriesPath) {
  SampleServer server({"--base-path", "/qn/diary/api/"});  // the slash goes
  const QString base = server.nextLine();
  ASSERT_TRUE(base.endsWith(":" + QString::number(QUrl(base).port()) + "/qn/diary/api"))
      << base.toStdString();
  const QString origin = base.left(base.size() - QStringLiteral("/qn/diary/api").size());

  // Near misses of the one served path: no base path, no entries part, a slash or suffix too many,
  // and a difference of case alone.
  for (const char* path : {"/", "/entries", "/qn/diary/api", "/qn/diary/api/entries/",
                           "/qn/diary/api/entries.json", "/qn/diary/API/entries"}) {
    const Answer answer = get(origin + QString::fromUtf8(path));
    EXPECT_EQ(answer.status, 404) << path;
    EXPECT_FALSE(answer.body.isEmpty()) << path;
  }
  const Answer posted = send("POST", base + "/entries");
  EXPECT_EQ(posted.status, 405);
  EXPECT_EQ(posted.header("Allow"), "GET, HEAD");
}

// With --log, a line for each answered request after the address: the method, the target and
// the status, with a client's control characters printed as text.
TEST_F(SampleServerTest, LogsEachAnsweredRequest) {
  SampleServer server({"--log"});
  const QUrl base(server.nextLine());
  ASSERT_TRUE(base.isValid());
  EXPECT_EQ(get(base.toString() + "/entries").status, 200);
  EXPECT_EQ(send("POST", base.toString() + "/entries").status, 405);
  // A bare socket, because QNetworkAccessManager would percent-encode these bytes before sending
  // them, and the server's own escaping would go untested.
  QTcpSocket raw;
  raw.connectToHost(base.host(), static_cast<quint16>(base.port()));
  ASSERT_TRUE(raw.waitForConnected(testing::kWaitLimitMs));
  raw.write("GET /x\x1b[2J\x7f\xe4\xb8\xad HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
  // The request asks for the connection to be closed, so the socket becoming unconnected marks the
  // end of the answer.
  ASSERT_TRUE(QTest::qWaitFor([&] { return raw.state() == QAbstractSocket::UnconnectedState; },
                              testing::kWaitLimitMs));

  EXPECT_EQ(server.nextLine(), "GET /qn/diary/api/entries 200");
  EXPECT_EQ(server.nextLine(), "POST /qn/diary/api/entries 405");
  // The escape byte becomes %1B and delete %7F, while the printable [2J stays. The three UTF-8
  // bytes of one Chinese character are escaped one by one.
  EXPECT_EQ(server.nextLine(), "GET /x%1B[2J%7F%E4%B8%AD 404");
}

TEST_F(SampleServerTest, ServesTheRootWhenTheBasePathIsEmpty) {
  SampleServer server({"--base-path", ""});
  const QString base = server.nextLine();
  ASSERT_TRUE(QUrl(base).path().isEmpty()) << base.toStdString();
  EXPECT_EQ(get(base + "/entries").status, 200);
}

TEST_F(SampleServerTest, PicksUpEditsToTheFeed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString feed = dir.filePath("feed.json");
  ASSERT_TRUE(writeFile(feed, R"({"entries": []})"));
  SampleServer server({"--feed", feed});
  const QString base = server.nextLine();
  ASSERT_FALSE(base.isEmpty());

  const Answer before = get(base + "/entries");
  ASSERT_EQ(before.status, 200);
  ASSERT_EQ(before.body, R"({"entries": []})");

  // Served as it is: the server is also for trying out how the app takes a broken feed.
  const QByteArray edited = R"({"entries": [ not json)";
  ASSERT_TRUE(writeFile(feed, edited));
  // Sending the old tag makes this a real test of the edit: a server still holding the first copy
  // would answer 304.
  const Answer after = get(base + "/entries", {{"If-None-Match", before.header("ETag")}});
  ASSERT_EQ(after.status, 200);
  EXPECT_EQ(after.body, edited);
  EXPECT_NE(after.header("ETag"), before.header("ETag"));

  // While the file is gone, the last copy read stays on offer.
  ASSERT_TRUE(QFile::remove(feed));
  EXPECT_EQ(get(base + "/entries").body, edited);
}

TEST_F(SampleServerTest, CompressesOnlyForClientsThatAcceptGzip) {
  const QByteArray feed = readFile(sourcePath("samples/diary.json"));
  SampleServer server({});
  const QString url = server.nextLine() + "/entries";

  // Qt unpacks by itself only when it chose the encodings, so these answers arrive as sent.
  const Answer gzip = get(url, {{"Accept-Encoding", "gzip"}});
  ASSERT_EQ(gzip.status, 200);
  EXPECT_EQ(gzip.header("Content-Encoding"), "gzip");
  // Every gzip stream begins with these two bytes.
  EXPECT_TRUE(gzip.body.startsWith("\x1f\x8b"));
  EXPECT_LT(gzip.body.size(), feed.size());

  const Answer plain = get(url, {{"Accept-Encoding", "identity"}});
  EXPECT_EQ(plain.header("Content-Encoding"), "");
  EXPECT_EQ(plain.body, feed);
  // Different bytes, so a different strong tag; each revalidates itself only.
  EXPECT_NE(plain.header("ETag"), gzip.header("ETag"));
  // The gzip answer's tag, sent while asking for the plain bytes, must not produce a 304: the
  // client would then keep a body in the wrong encoding.
  const Answer crossed =
      get(url, {{"Accept-Encoding", "identity"}, {"If-None-Match", gzip.header("ETag")}});
  EXPECT_EQ(crossed.status, 200);

  // The wildcard admits any encoding, but naming gzip with a weight of 0 rules it out, even though
  // the wildcard stands first.
  const Answer refused = get(url, {{"Accept-Encoding", "*, gzip;q=0"}});
  EXPECT_EQ(refused.header("Content-Encoding"), "");
  EXPECT_EQ(refused.body, feed);
}

TEST(SampleServerStart, FailsWithAMessageAndAnExitCode) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    QStringList arguments;
    int exitCode;
  };
  // Exit code 2 is for arguments refused as written, such as a port one above the highest, 65535,
  // or a base path without its leading slash. Code 1 is for a well-formed feed path that cannot be
  // read as a file: one is absent, the other a folder.
  const Case cases[] = {
      {{"--port"}, 2},
      {{"--port", "65536"}, 2},
      {{"--port", "-1"}, 2},
      {{"--base-path", "qn"}, 2},
      {{"--base-path", "/a b"}, 2},
      {{"--listen", "0.0.0.0"}, 2},
      {{"--feed", dir.filePath("absent.json")}, 1},
      {{"--feed", dir.path()}, 1},
  };
  for (const Case& c : cases) {
    SampleServer server(c.arguments);
    EXPECT_EQ(server.exitCode(), c.exitCode) << c.arguments.join(' ').toStdString();
    EXPECT_FALSE(server.standardError().isEmpty()) << c.arguments.join(' ').toStdString();
  }
}

TEST(SampleServerStart, FailsWhenThePortIsTaken) {
  SampleServer first({});
  const QUrl base(first.nextLine());
  // QUrl gives -1 when there is no port, so this stops the test if the first server never
  // announced itself. That server lives to the end of the test and so holds the port.
  ASSERT_GT(base.port(), 0);
  SampleServer second({"--port", QString::number(base.port())});
  EXPECT_EQ(second.exitCode(), 1);
  EXPECT_TRUE(second.standardError().contains("cannot listen"));
}

TEST(SampleServerStop, EndsCleanlyOnSigintAndSigterm) {
  for (int stopSignal : {SIGINT, SIGTERM}) {
    SampleServer server({});
    // Waiting for the address line makes sure the signal reaches a server already running, not one
    // still starting up.
    ASSERT_FALSE(server.nextLine().isEmpty());
    ASSERT_EQ(::kill(static_cast<pid_t>(server.processId()), stopSignal), 0);
    // A process that the signal itself killed would give -1 here, so 0 shows that the server
    // caught it and ended by itself.
    EXPECT_EQ(server.exitCode(), 0) << stopSignal;
    EXPECT_TRUE(server.standardError().isEmpty()) << stopSignal;
  }
}

}  // namespace
}  // namespace quillnest
