// The transfer happens on the platform's network thread: an answer is received, inflated, kept
// in the cache or read back from it while the main thread does something else entirely, and
// only the finished answer comes to the main thread. Cancelling still reaches a request there,
// and the application can end with one in flight.

#include "platform/network/network_thread.h"
#include "platform/network/http_cache.h"
#include "platform/network/http_session.h"
#include "store/diary_store.h"

#include "harness/feed_generator.h"
#include "harness/held_cache.h"
#include "harness/local_http_server.h"
#include "tests/testkit/compression.h"
#include "tests/testkit/test_support.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <ostream>
#include <semaphore>
#include <thread>

namespace quillnest {
namespace {

using namespace std::chrono_literals;
using testing::gzipped;
using Kind = TransportFailure::Kind;

// A test server on a thread of its own, which answers while the main thread is held. Its
// handler runs on that thread, and each request waits there until the test lets it through:
// until then, nothing comes back that the main thread could take in on its own.
class ServerThread : public QThread {
 public:
  explicit ServerThread(LocalHttpServer::Handler handler) : handler_(std::move(handler)) {
    start();
    ready_.acquire();  // base_ is set
  }
  ~ServerThread() override {
    gate_.release(1000);  // a failed test may leave a request waiting
    quit();
    wait();
  }

  QString url(const QString& path) const { return base_ + path; }
  // Requests received, answered or waiting.
  int requestCount() const { return requests_.load(); }
  void letThrough(int requests) { gate_.release(requests); }

 private:
  void run() override {
    LocalHttpServer server([this](const ServedRequest& request) {
      ++requests_;
      gate_.acquire();
      return handler_(request);
    });
    base_ = server.url();
    ready_.release();
    exec();
  }

  LocalHttpServer::Handler handler_;
  QString base_;
  // Rather than QSemaphore, whose hand-over ThreadSanitizer cannot see.
  std::binary_semaphore ready_{0};
  std::counting_semaphore<> gate_{0};
  std::atomic<int> requests_ = 0;
};

// Keeps the main thread busy, its event loop still, until `done` holds or the wait limit
// passes; whether `done` came to hold.
bool holdMainThreadUntil(const std::function<bool()>& done) {
  const QDeadlineTimer limit(testing::kWaitLimitMs);
  while (!done()) {
    if (limit.hasExpired()) return false;
    QThread::msleep(5);
  }
  return true;
}

QStringList answerFiles(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.answer")}, QDir::Files);
}

class NetworkThreadTest : public ::testing::Test {
 protected:
  NetworkThreadTest() { session_.useCache(&cache_); }

  // Starts a request for `url`; its result lands in result_.
  TaskHandle startFetch(const QString& url) {
    fetch_ = [this, url]() -> Task<void> {
      result_ = co_await session_.get(QUrl(url), 10s);
      ++completions_;
    };
    return fetch_().start();
  }

  // What the cache folder holds for `url` once the session's answers are kept.
  std::optional<QByteArray> keptBody(const QString& url) {
    session_.waitUntilKept();
    const std::optional<HttpCache::Kept> kept = HttpCache(cacheFolder()).find(QUrl(url));
    return kept ? HttpCache::readBody(*kept) : std::nullopt;
  }

  QString cacheFolder() const { return folder_.filePath(QStringLiteral("http")); }

  static const QByteArray& feed() {
    static const QByteArray made = QByteArray::fromStdString(generateFeed(2000));
    return made;
  }

  QTemporaryDir folder_;
  HttpCache cache_{cacheFolder()};
  HttpSession session_;
  std::function<Task<void>()> fetch_;
  std::optional<HttpResult> result_;
  int completions_ = 0;
};

::testing::AssertionResult isAnswer(const std::optional<HttpResult>& result, int status,
                                    const QByteArray& body) {
  if (!result) return ::testing::AssertionFailure() << "no result";
  if (const auto* failure = std::get_if<TransportFailure>(&*result)) {
    return ::testing::AssertionFailure() << "failure " << failure->description.toStdString();
  }
  const auto& answer = std::get<HttpAnswer>(*result);
  if (answer.status != status || answer.body != body) {
    return ::testing::AssertionFailure()
           << "answer " << answer.status << " of " << answer.body.size() << " bytes";
  }
  return ::testing::AssertionSuccess();
}

// Once the server has the request, the main thread is held: the gzip body still arrives, is
// inflated and is kept, since none of that needs the main thread.
TEST_F(NetworkThreadTest, AnAnswerIsInflatedAndKeptWhileTheMainThreadIsHeld) {
  const QByteArray compressed = gzipped(feed());
  ServerThread server([&](const ServedRequest&) {
    return ScriptedReply::ok(compressed)
        .addHeader("Content-Encoding", "gzip")
        .addHeader("ETag", "\"1\"");
  });
  const QString url = server.url(QStringLiteral("/entries"));
  const TaskHandle handle = startFetch(url);
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, testing::kWaitLimitMs));

  server.letThrough(1);
  EXPECT_TRUE(holdMainThreadUntil([&] { return !answerFiles(cacheFolder()).isEmpty(); }))
      << "the answer was not kept until the main thread went on";
  ASSERT_TRUE(QTest::qWaitFor([&] { return handle->isFinished(); }, testing::kWaitLimitMs));
  EXPECT_TRUE(isAnswer(result_, 200, feed()));
  EXPECT_EQ(keptBody(url), feed());
}

// The kept body is read back, all of it, when the server answers 304: a damaged one shows that
// it was read by going from the cache, and so it does while the main thread is held.
TEST_F(NetworkThreadTest, AKeptBodyIsReadWhileTheMainThreadIsHeld) {
  ServerThread server([&](const ServedRequest& request) {
    if (request.header("If-None-Match") == "\"1\"") {
      return ScriptedReply::withStatus(304).addHeader("ETag", "\"1\"");
    }
    return ScriptedReply::ok(feed()).addHeader("ETag", "\"1\"");
  });
  const QString url = server.url(QStringLiteral("/entries"));
  HttpCache(cacheFolder()).keep(QUrl(url), "\"1\"", {}, feed());
  const QStringList kept = answerFiles(cacheFolder());
  ASSERT_EQ(kept.size(), 1);
  const QString path = QDir(cacheFolder()).filePath(kept.front());
  QByteArray file = testing::readFile(path);
  file[file.size() - 10] = file[file.size() - 10] == 'x' ? 'y' : 'x';
  ASSERT_TRUE(testing::writeFile(path, file));

  const TaskHandle handle = startFetch(url);
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, testing::kWaitLimitMs));
  server.letThrough(2);  // the 304, and the request without validators after it
  EXPECT_TRUE(holdMainThreadUntil([&] { return answerFiles(cacheFolder()).isEmpty(); }))
      << "the kept body was not read until the main thread went on";
  ASSERT_TRUE(QTest::qWaitFor([&] { return handle->isFinished(); }, testing::kWaitLimitMs));
  // Asked again without validators, as a damaged kept body has it.
  EXPECT_TRUE(isAnswer(result_, 200, feed()));
  EXPECT_EQ(server.requestCount(), 2);
  EXPECT_EQ(keptBody(url), feed());
}

// A session that keeps its answers through a cache whose writes the test holds: what happens
// while an answer handed on is still being kept.
class KeepingAfterHandingOn : public ::testing::Test {
 protected:
  KeepingAfterHandingOn() {
    session_.useCache(&cache_);
    server_.setHandler([this](const ServedRequest& request) {
      if (request.header("If-None-Match") == "\"2\"") {
        return ScriptedReply::withStatus(304).addHeader("ETag", "\"2\"");
      }
      return ScriptedReply::ok(feed()).addHeader("ETag", "\"2\"");
    });
    // An answer of an earlier version, kept by an earlier run.
    HttpCache(cacheFolder()).keep(url(), "\"1\"", {}, kEarlier);
  }
  // A failed test may leave a write waiting, which the session's end would wait for.
  void TearDown() override { cache_.letThrough(1000); }

  QUrl url() const { return QUrl(server_.url(QStringLiteral("/entries"))); }
  QString cacheFolder() const { return folder_.filePath(QStringLiteral("http")); }
  // The answer that the folder holds, as another process would read it: its tag and its body.
  std::optional<std::pair<QByteArray, QByteArray>> keptNow() const {
    const std::optional<HttpCache::Kept> kept = HttpCache(cacheFolder()).find(url());
    const std::optional<QByteArray> body = kept ? HttpCache::readBody(*kept) : std::nullopt;
    if (!body) return std::nullopt;
    return std::pair{kept->entityTag, *body};
  }
  // Waits for the session to ask for the write of the answer it handed on last.
  bool writeAsked(int count) {
    return QTest::qWaitFor([&] { return cache_.writesAsked() == count; }, testing::kWaitLimitMs);
  }

  static const QByteArray& feed() {
    static const QByteArray made = QByteArray::fromStdString(generateFeed(2000));
    return made;
  }
  static inline const QByteArray kEarlier = R"({"entries":[],"updated":"earlier"})";

  LocalHttpServer server_;
  QTemporaryDir folder_;
  HeldCache cache_{cacheFolder()};
  HttpSession session_;
};

// The answer comes to the caller first, the very bytes that its write is handed, while the
// folder still holds the answer kept before, whole. A request made meanwhile waits for the
// write, and asks by the validators of the answer it kept.
TEST_F(KeepingAfterHandingOn, TheAnswerComesBeforeItIsKept) {
  // The suite's common limits: a write held for good would hold the answer as long.
  const auto first = testing::runToEnd(session_.get(url(), 30s));
  ASSERT_TRUE(first) << "the answer waited for its write";
  ASSERT_TRUE(isAnswer(first, 200, feed()));
  EXPECT_EQ(server_.requests().front().header("If-None-Match"), "\"1\"");
  ASSERT_TRUE(writeAsked(1));
  EXPECT_EQ(cache_.lastBody(), std::get<HttpAnswer>(*first).body.constData())
      << "the body was copied for its write";
  EXPECT_EQ(keptNow(), std::pair(QByteArray("\"1\""), kEarlier));

  std::optional<HttpResult> second;
  const auto fetch = [&]() -> Task<void> { second = co_await session_.get(url(), 30s); };
  const TaskHandle handle = fetch().start();
  cache_.letThrough(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return handle->isFinished(); }, testing::kWaitLimitMs));
  EXPECT_TRUE(isAnswer(second, 200, feed()));
  ASSERT_EQ(server_.requestCount(), 2);
  EXPECT_EQ(server_.requests().back().header("If-None-Match"), "\"2\"");
  EXPECT_EQ(keptNow(), std::pair(QByteArray("\"2\""), feed()));
}

// The store decodes a body while the cache's writer still holds it: its entries' texts are the
// bytes the writer writes, not a copy, and what is kept is the server's feed byte for byte,
// escapes and all, as the decoder never writes into the body.
TEST_F(KeepingAfterHandingOn, TheStoreDecodesTheBodyTheWriterHolds) {
  ASSERT_TRUE(feed().contains("\\n") && feed().contains("\\\""));
  DiaryStore store(DiaryStore::Dependencies{&session_, [&] { return server_.url(); }, 30s});
  ASSERT_TRUE(testing::runToEnd(store.refresh())) << "the refresh waited for the write";
  ASSERT_FALSE(store.error()) << store.error()->toStdString();
  ASSERT_EQ(store.entries().size(), 2000U);
  ASSERT_TRUE(writeAsked(1));
  const char* const written = cache_.lastBody();
  for (const DiaryEntry& entry : {store.entries().front(), store.entries().back()}) {
    const char* const id = entry.id().utf8().data();
    EXPECT_TRUE(id >= written && id < written + feed().size()) << "the body was copied";
  }
  cache_.letThrough(1);
  session_.waitUntilKept();
  EXPECT_EQ(cache_.writesEnded(), 1);
  EXPECT_EQ(keptNow(), std::pair(QByteArray("\"2\""), feed()));
}

struct MidBodyCase {
  const char* name;
  QByteArray encoding;  // empty: none
};
void PrintTo(const MidBodyCase& c, std::ostream* out) { *out << c.name; }

class CancellingMidBody : public NetworkThreadTest,
                          public ::testing::WithParamInterface<MidBodyCase> {};

// Cancelled while the body arrives (the server makes its later pieces only as the earlier ones
// are taken off the line), the request ends as Cancelled, once, and the session goes on.
TEST_P(CancellingMidBody, EndsAsCancelled) {
  constexpr qsizetype kPiece = 128 * 1024;
  constexpr qint64 kPieces = 64;
  // Random bytes: compressed, they stay as long, and much longer than the socket's queue.
  QByteArray bytes(kPiece * kPieces, Qt::Uninitialized);
  QRandomGenerator random(7);
  random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
  const QByteArray body = GetParam().encoding.isEmpty() ? bytes : gzipped(bytes);
  QByteArray head =
      "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
  if (!GetParam().encoding.isEmpty()) head += "Content-Encoding: " + GetParam().encoding + "\r\n";
  head += "\r\n";

  TaskHandle handle;
  LocalHttpServer server([&](const ServedRequest& request) {
    if (request.target != "/entries") return ScriptedReply::ok("after");
    return ScriptedReply::streamed(head, (body.size() + kPiece - 1) / kPiece, [&](qint64 index) {
      // Past what the server's queue holds: the client has taken some of the body, and the
      // rest is not made yet.
      if (index == kPieces * 3 / 4) handle->cancel();
      return body.mid(index * kPiece, kPiece);
    });
  });
  handle = startFetch(server.url(QStringLiteral("/entries")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return handle->isFinished(); }, testing::kWaitLimitMs));
  QTest::qWait(100);  // nothing more may come for the same request
  EXPECT_EQ(completions_, 1);
  ASSERT_TRUE(result_);
  const auto* failure = std::get_if<TransportFailure>(&*result_);
  ASSERT_NE(failure, nullptr) << "an answer of " << std::get<HttpAnswer>(*result_).body.size();
  EXPECT_EQ(failure->kind, Kind::Cancelled);
  EXPECT_EQ(failure->description, describeTransportFailure(Kind::Cancelled));
  EXPECT_TRUE(answerFiles(cacheFolder()).isEmpty());

  const auto after =
      testing::runToEnd(session_.get(QUrl(server.url(QStringLiteral("/next"))), 10s));
  EXPECT_TRUE(isAnswer(after, 200, "after"));
}

INSTANTIATE_TEST_SUITE_P(Encodings, CancellingMidBody,
                         ::testing::Values(MidBodyCase{"Plain", {}}, MidBodyCase{"Gzip", "gzip"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct InFlightCase {
  const char* name;
  const char* argument;  // for the program
};
void PrintTo(const InFlightCase& c, std::ostream* out) { *out << c.name; }

class EndingWithARequestInFlight : public ::testing::TestWithParam<InFlightCase> {};

// A program whose application ends while the shared session waits for an answer, or takes one
// in: it ends cleanly, and no thread of it outlives the application object (one that did would
// run on into Qt's end of the process).
TEST_P(EndingWithARequestInFlight, LeavesNoThreadBehind) {
  QProcess program;
  program.start(QStringLiteral(QUILLNEST_EXIT_IN_FLIGHT),
                {QString::fromLatin1(GetParam().argument)});
  ASSERT_TRUE(program.waitForFinished(testing::kWaitLimitMs));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_EQ(program.readAllStandardError().toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Moments, EndingWithARequestInFlight,
                         ::testing::Values(InFlightCase{"WaitingForTheAnswer", "waiting"},
                                           InFlightCase{"InTheMiddleOfTheBody", "mid-body"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct KeepingEnd {
  const char* name;
  const char* argument;  // for the program
  bool dies;
};
void PrintTo(const KeepingEnd& c, std::ostream* out) { *out << c.name; }

class EndingWhileKeeping : public ::testing::TestWithParam<KeepingEnd> {};

// A program that ends while its session still keeps an answer it has handed on leaves a whole
// answer kept: the earlier one when the process dies in the middle of the write, the new one
// when the application or the session ends, which wait for the write.
TEST_P(EndingWhileKeeping, LeavesAWholeAnswerKept) {
  QTemporaryDir scratch;
  const QString folder = scratch.filePath(QStringLiteral("http"));
  QProcess program;
  program.start(QStringLiteral(QUILLNEST_EXIT_WHILE_KEEPING),
                {QString::fromLatin1(GetParam().argument), folder});
  ASSERT_TRUE(program.waitForFinished(testing::kWaitLimitMs));
  const QList<QByteArray> said = program.readAllStandardOutput().trimmed().split(' ');
  const QByteArray feed = QByteArray::fromStdString(generateFeed(2000));
  ASSERT_EQ(said.size(), 4) << "no answer came while its write was held";
  EXPECT_EQ(said[2].toLongLong(), feed.size());
  if (GetParam().dies) {
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(program.exitCode(), SIGXFSZ) << "died of another cause";
  } else {
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.readAllStandardError().toStdString(), "");
  }
  const std::optional<HttpCache::Kept> kept = HttpCache(folder).find(QUrl(said[3]));
  ASSERT_TRUE(kept) << "no answer kept";
  EXPECT_EQ(kept->entityTag, GetParam().dies ? "\"1\"" : "\"2\"");
  EXPECT_EQ(HttpCache::readBody(*kept),
            GetParam().dies ? QByteArray(R"({"entries":[],"updated":"earlier"})") : feed);
}

INSTANTIATE_TEST_SUITE_P(Ends, EndingWhileKeeping,
                         ::testing::Values(KeepingEnd{"ProcessDiesMidWrite", "dies", true},
                                           KeepingEnd{"ApplicationQuits", "quits", false},
                                           KeepingEnd{"SessionCloses", "closes", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two sessions keep answers in one folder, each through a cache object of its own, while another
// thread reads the folder as another process would: each answer is the server's, and once one
// is kept every read finds a whole answer, the one before or the one after, never a part.
TEST(SharedCacheFolder, ReadersSeeWholeAnswersOnly) {
  const QByteArray feeds[] = {QByteArray::fromStdString(generateFeed(1500, 1)),
                              QByteArray::fromStdString(generateFeed(1000, 2))};
  int version = 0;
  LocalHttpServer server([&](const ServedRequest&) {
    ++version;  // a new version for every request, so that each one brings and keeps a body
    return ScriptedReply::ok(feeds[version % 2])
        .addHeader("ETag", '"' + QByteArray::number(version) + '"');
  });
  const QUrl url(server.url(QStringLiteral("/entries")));
  QTemporaryDir scratch;
  const QString folder = scratch.filePath(QStringLiteral("http"));
  HttpCache caches[] = {HttpCache(folder), HttpCache(folder)};
  HttpSession sessions[2];
  for (int i = 0; i < 2; ++i) sessions[i].useCache(&caches[i]);

  std::atomic<bool> stop = false, keptOnce = false;
  std::atomic<int> reads = 0, parts = 0;
  std::thread reader([&] {
    while (!stop) {
      const HttpCache cache(folder);
      const std::optional<HttpCache::Kept> kept = cache.find(url);
      const std::optional<QByteArray> body = kept ? HttpCache::readBody(*kept) : std::nullopt;
      if (body) keptOnce = true;
      // A part under the answer's name would be dropped as damaged, and read as none.
      if (body ? *body != feeds[0] && *body != feeds[1] : keptOnce.load()) ++parts;
      ++reads;
    }
  });
  for (int ask = 0; ask < 12; ++ask) {
    const auto result = testing::runToEnd(sessions[ask % 2].get(url, 10s));
    EXPECT_TRUE(isAnswer(result, 200, feeds[version % 2])) << ask;
  }
  for (HttpSession& session : sessions) session.waitUntilKept();
  stop = true;
  reader.join();
  EXPECT_EQ(parts, 0) << "of " << reads << " reads";
  EXPECT_GT(reads, 0);
}

// The network side's entry points say which thread they are for, and a build with assertions
// (the sanitizers' build) stops at once when they are called from another.
TEST(NetworkThreadDeathTest, PostingFromAnotherThreadStopsABuildWithAssertions) {
#if defined(QT_NO_DEBUG) && !defined(QT_FORCE_ASSERTS)
  GTEST_SKIP() << "a build without assertions checks no thread";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        std::thread worker([] { network_thread::post([] {}); });
        worker.join();
      },
      "off the main thread");
#endif
}

}  // namespace
}  // namespace quillnest
