// Refreshing from servers that misbehave. Whatever the server does, the refresh ends in one
// message, `loading` false, the entries and the time of the last success kept, and the main
// thread free all along.

#include "store/diary_store.h"

#include "harness/local_http_server.h"
#include "tests/reliability/refresh_probe.h"
#include "tests/testkit/compression.h"
#include "tests/testkit/test_support.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>
#include <zlib.h>

#include <condition_variable>
#include <functional>
#include <mutex>

#include <memory>
#include <sys/resource.h>

namespace quillnest {
namespace {

using namespace std::chrono_literals;
using testing::LoggedMessages;
using testing::refreshAndWatch;
using testing::RefreshRun;
using testing::unreachableText;
using Kind = TransportFailure::Kind;

const QByteArray kFeed = R"({"entries":[
  {"id":"a","author":"wren","date":"2026-03-02","title":"keep me","done":["x"],"problems":[],"body":""},
  {"id":"b","author":"kpm","date":"2026-03-01","title":"and me","done":[],"problems":["y"],"body":""}
]})";

ScriptedReply raw(QByteArray bytes) {
  ScriptedReply reply;
  reply.raw = std::move(bytes);
  return reply;
}

// `size` spaces compressed piece by piece, as gzip or as a zlib stream ("deflate" in HTTP): a
// few hundred KB that expand to `size`.
QByteArray compressedSpaces(qint64 size, const QByteArray& encoding) {
  z_stream stream{};
  // 16 + window bits: a gzip wrapper rather than zlib's own.
  const int windowBits = encoding == "gzip" ? 16 + MAX_WBITS : MAX_WBITS;
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
  const QByteArray spaces(1 << 20, ' ');
  QByteArray out;
  char buffer[1 << 16];
  for (qint64 left = size; left >= 0;) {
    const qint64 now = std::min<qint64>(left, spaces.size());
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(spaces.data()));
    stream.avail_in = static_cast<uInt>(now);
    left -= now;
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer);
      stream.avail_out = sizeof buffer;
      deflate(&stream, flush);
      out.append(buffer, static_cast<qsizetype>(sizeof buffer - stream.avail_out));
    } while (stream.avail_out == 0);
    if (flush == Z_FINISH) break;
  }
  deflateEnd(&stream);
  return out;
}

class HostileServerTest : public ::testing::Test {
 protected:
  // A store that has had one good refresh, so that there is something to keep.
  std::unique_ptr<DiaryStore> storeWithEntries(HttpSession& session,
                                               std::chrono::milliseconds timeout) {
    LocalHttpServer good([](const ServedRequest&) { return ScriptedReply::ok(kFeed); });
    setApiBase(good.url());
    auto store = std::make_unique<DiaryStore>(
        DiaryStore::Dependencies{&session, [this] { return apiBase_; }, timeout});
    const RefreshRun run = refreshAndWatch(*store);
    EXPECT_TRUE(run.finished && !store->error() && store->entries().size() == 2);
    return store;
  }

  void setApiBase(const QString& base) { apiBase_ = base; }

  // Refreshes from `base` and checks every promise of a failed refresh; the message is one of
  // `messages` (where the server leaves two honest readings open, which of them Qt reaches).
  void expectFailure(DiaryStore& store, const QString& base, const QStringList& messages) {
    const std::vector<DiaryEntry> entries = store.entries();
    const std::optional<QDateTime> lastUpdated = store.lastUpdated();
    setApiBase(base);
    const RefreshRun run = refreshAndWatch(store);
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(messages.contains(store.error().value_or(QStringLiteral("(none)"))))
        << store.error().value_or(QStringLiteral("(none)")).toStdString();
    EXPECT_EQ(run.messagesAssigned, 1);
    EXPECT_FALSE(store.loading());
    EXPECT_EQ(store.entries(), entries);
    EXPECT_EQ(store.lastUpdated(), lastUpdated);
    EXPECT_GT(run.loopTurnsWhileLoading, 0) << "the main thread was held";
  }

  // Nothing of ours reaches a log: not the feed, not the address, not a message.
  void TearDown() override {
    for (const QString& line : logged_.all()) {
      EXPECT_FALSE(line.startsWith(QStringLiteral("default:"))) << line.toStdString();
      EXPECT_FALSE(line.contains(QStringLiteral("127.0.0.1"))) << line.toStdString();
      EXPECT_FALSE(line.contains(QStringLiteral("keep me"))) << line.toStdString();
      EXPECT_FALSE(line.contains(QStringLiteral("连不上"))) << line.toStdString();
    }
  }

  LoggedMessages logged_;
  QString apiBase_;  // what the store is handed at each refresh
};

struct Misbehaviour {
  const char* name;
  std::function<ScriptedReply(const ServedRequest&)> answer;
  QStringList messages;
};
// ctest lists each case with its printed parameter: its name, not its bytes.
void PrintTo(const Misbehaviour& c, std::ostream* out) { *out << c.name; }

class MisbehavingServer : public HostileServerTest,
                          public ::testing::WithParamInterface<Misbehaviour> {};

TEST_P(MisbehavingServer, EndsInOneMessageKeepingTheEntries) {
  HttpSession session;
  auto store = storeWithEntries(session, 500ms);
  LocalHttpServer server(GetParam().answer);
  expectFailure(*store, server.url(QStringLiteral("/api")), GetParam().messages);
}

const QByteArray kHalfFeed = kFeed.left(kFeed.size() / 2);

INSTANTIATE_TEST_SUITE_P(
    Matrix, MisbehavingServer,
    ::testing::Values(
        Misbehaviour{"NeverAnswers",
                     [](const ServedRequest&) { return ScriptedReply::silence(); },
                     {unreachableText(Kind::TimedOut)}},
        Misbehaviour{"ClosesInTheMiddleOfTheBody",
                     [](const ServedRequest&) {
                       ScriptedReply reply = ScriptedReply::ok(kFeed);
                       reply.closeAfterBytes = 100;
                       return reply;
                     },
                     {unreachableText(Kind::ConnectionLost)}},
        Misbehaviour{"SendsFewerBytesThanItsContentLength",
                     [](const ServedRequest&) {
                       return raw("HTTP/1.1 200 OK\r\nContent-Length: " +
                                  QByteArray::number(kFeed.size()) + "\r\n\r\n" + kHalfFeed);
                     },
                     {unreachableText(Kind::ConnectionLost)}},
        Misbehaviour{"ResetsInTheMiddleOfTheBody",
                     [](const ServedRequest&) {
                       ScriptedReply reply = ScriptedReply::ok(kFeed);
                       reply.closeAfterBytes = 100;
                       reply.reset = true;
                       return reply;
                     },
                     {unreachableText(Kind::ConnectionLost)}},
        // The feed whole, but not all that was announced: the close is no end of the body.
        Misbehaviour{"AnnouncesMoreThanItSendsAndCloses",
                     [](const ServedRequest&) {
                       return raw("HTTP/1.1 200 OK\r\nETag: \"v9\"\r\nContent-Length: " +
                                  QByteArray::number(kFeed.size() + 1000) + "\r\n\r\n" + kFeed);
                     },
                     {unreachableText(Kind::ConnectionLost)}},
        // Compressed, the feed whole but its stream without its end (the gzip trailer): Qt takes
        // the close for the end of a body it has no length for.
        Misbehaviour{"EndsItsGzipStreamEarly",
                     [](const ServedRequest&) {
                       const QByteArray gzip = testing::gzipped(kFeed);
                       return raw(
                           "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n"
                           "ETag: \"v9\"\r\nContent-Length: " +
                           QByteArray::number(gzip.size()) + "\r\n\r\n" + gzip.chopped(8));
                     },
                     {unreachableText(Kind::ConnectionLost)}},
        Misbehaviour{"CutsItsGzipStreamInTheMiddle",
                     [](const ServedRequest&) {
                       const QByteArray gzip = testing::gzipped(kFeed);
                       return raw(
                           "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n"
                           "Content-Length: " +
                           QByteArray::number(gzip.size()) + "\r\n\r\n" +
                           gzip.left(gzip.size() / 2));
                     },
                     {unreachableText(Kind::ConnectionLost)}},
        // A chunk-size line that is no number: Qt 6.4 reads it as 0, the last chunk, and then
        // either waits for the blank line that ends the body or takes the close for it. What
        // came before it is then the body; here, not a whole feed.
        Misbehaviour{
            "BreaksItsChunkedEncoding",
            [](const ServedRequest&) {
              return raw(
                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                  "10\r\n{\"entries\":[    \r\nzz\r\n");
            },
            {unreachableText(Kind::TimedOut), unreachableText(Kind::ConnectionLost),
             QStringLiteral(
                 "连不上：不是有效的 JSON：内容在此处提前结束，缺少一个值（字节偏移 16）")}},
        Misbehaviour{"CutsAChunkShort",
                     [](const ServedRequest&) {
                       return raw(
                           "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                           "100\r\n{\"entries\":[]}");
                     },
                     {unreachableText(Kind::ConnectionLost)}},
        Misbehaviour{"EndsAfterAWholeChunk",
                     [](const ServedRequest&) {
                       return raw(
                           "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                           "e\r\n{\"entries\":[]}\r\n");
                     },
                     {unreachableText(Kind::ConnectionLost)}},
        // Qt reads a head of any size, byte by byte, telling nothing until its end (the idle
        // time-out may come first); past 256 KB it drops every line of it.
        Misbehaviour{"SendsAHeadOf80KB",
                     [](const ServedRequest&) {
                       ScriptedReply reply = ScriptedReply::ok(kFeed);
                       for (int i = 0; i < 80; ++i) {
                         reply.addHeader("X-Line-" + QByteArray::number(i), QByteArray(1000, 'h'));
                       }
                       return reply;
                     },
                     {unreachableText(Kind::AnswerTooLarge)}},
        Misbehaviour{"SendsAHeadOf10MB",
                     [](const ServedRequest&) {
                       QByteArray head = "HTTP/1.1 200 OK\r\n";
                       const QByteArray line = "X-Line: " + QByteArray(1000, 'h') + "\r\n";
                       for (int i = 0; i < 10000; ++i) head += line;
                       return raw(head + "\r\n" + kFeed);
                     },
                     {unreachableText(Kind::AnswerTooLarge), unreachableText(Kind::TimedOut)}},
        Misbehaviour{"SendsABodyThatIsNotUtf8",
                     [](const ServedRequest&) {
                       return ScriptedReply::ok(
                           "{\"entries\":[],\"updated\":\"\xff\xfe\xe9t\xe9\"}");
                     },
                     {QStringLiteral(
                         "连不上：不是有效的 JSON：不是有效的 UTF-8（字节 0xFF）（字节偏移 25）")}},
        Misbehaviour{
            "RedirectsInALoop",
            [](const ServedRequest& request) { return ScriptedReply::redirectTo(request.target); },
            {unreachableText(Kind::TooManyRedirects)}},
        Misbehaviour{"RedirectsToAnUnsupportedScheme",
                     [](const ServedRequest&) {
                       return ScriptedReply::redirectTo("gopher://127.0.0.1/entries");
                     },
                     {unreachableText(Kind::UnsupportedUrl)}},
        Misbehaviour{
            "RedirectsToALocalFile",
            [](const ServedRequest&) { return ScriptedReply::redirectTo("file:///etc/hostname"); },
            {unreachableText(Kind::UnsupportedUrl)}}),
    [](const auto& info) { return std::string(info.param.name); });

// An answer of `size` bytes that the source makes as it goes, announced or not.
constexpr qint64 kPiece = 1 << 20;
// What a checker holds besides the body at its cap: Qt, ICU and the fonts' tables, the pieces in
// flight between Qt's thread and the network thread (1 MiB at most), the decoder.
constexpr qint64 kEndlessBodyMargin = qint64(48) << 20;

ScriptedReply spaces(qint64 size, bool announced) {
  QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
  head += announced ? "Content-Length: " + QByteArray::number(size) + "\r\n"
                    : QByteArray("Connection: close\r\n");
  head += "\r\n";
  return ScriptedReply::streamed(head, (size + kPiece - 1) / kPiece, [size](qint64 index) {
    return QByteArray(std::min(kPiece, size - index * kPiece), ' ');
  });
}

TEST_F(HostileServerTest, AnswersPastTheSizeCapEndAsTooLarge) {
  HttpSession session;
  auto store = storeWithEntries(session, 5s);
  const qint64 pastTheCap = HttpSession::kDefaultLargestBody + 1;
  const QStringList tooLarge = {unreachableText(Kind::AnswerTooLarge)};

  // Announced as larger than the cap: refused before the body is read.
  LocalHttpServer announced([&](const ServedRequest&) { return spaces(qint64(1) << 40, true); });
  expectFailure(*store, announced.url(), tooLarge);
  // Not announced: read up to the cap and no further.
  LocalHttpServer unannounced([&](const ServedRequest&) { return spaces(pastTheCap, false); });
  expectFailure(*store, unannounced.url(), tooLarge);

  // A small compressed body that would expand past the cap.
  for (const QByteArray encoding : {"gzip", "deflate"}) {
    SCOPED_TRACE(encoding.toStdString());
    const QByteArray bomb = compressedSpaces(pastTheCap, encoding);
    LocalHttpServer compressed([&](const ServedRequest&) {
      return ScriptedReply::ok(bomb).addHeader("Content-Encoding", encoding);
    });
    expectFailure(*store, compressed.url(), tooLarge);
  }
}

// A test server on a thread of its own, so that it sends as fast as loopback goes rather than
// as fast as the test's own event loop turns.
class ServerThread : public QThread {
 public:
  explicit ServerThread(LocalHttpServer::Handler handler) : handler_(std::move(handler)) {
    start();
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return port_ != 0; });
  }
  ~ServerThread() override {
    quit();
    wait();
  }
  QString url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
  }

 protected:
  void run() override {
    LocalHttpServer server(handler_);
    {
      const std::lock_guard lock(mutex_);
      port_ = server.port();
      ready_.notify_all();
    }
    exec();
  }

 private:
  LocalHttpServer::Handler handler_;
  std::mutex mutex_;
  std::condition_variable ready_;
  quint16 port_ = 0;  // guarded by mutex_ until ready
};

// A chunked body without end, as fast as loopback goes: the checker says it is too large, says
// nothing else, and holds no more than the cap and a small margin on the way. Qt's own thread
// reads the line only as fast as the session takes what it read.
TEST_F(HostileServerTest, AnEndlessBodyCostsTheCapAndNoMore) {
  const QByteArray piece =
      QByteArray::number(kPiece, 16) + "\r\n" + QByteArray(kPiece, ' ') + "\r\n";
  const ServerThread server([piece](const ServedRequest&) {
    return ScriptedReply::streamed(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
        "Transfer-Encoding: chunked\r\n\r\n",
        4096, [piece](qint64) { return piece; });  // 4 GiB, made as it goes
  });
  QTemporaryDir home;
  QProcess checker;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
  checker.setProcessEnvironment(environment);
  checker.start(QStringLiteral(QUILLNEST_FEED_TOOL), {server.url(QStringLiteral("/api"))});
  ASSERT_TRUE(QTest::qWaitFor([&] { return checker.state() == QProcess::NotRunning; },
                              testing::kWaitLimitMs));
  EXPECT_EQ(checker.exitCode(), 1);
  EXPECT_EQ(QString::fromUtf8(checker.readAllStandardError()),
            unreachableText(Kind::AnswerTooLarge) + u'\n');
  // The largest resident size of a child this test has waited for: the checker's.
  rusage usage{};
  ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
  const qint64 peak = qint64(usage.ru_maxrss) * 1024;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // The sanitizers' shadow memory grows with what the program holds; under emulation the
  // emulator's own heap and translated code (some 15 MB) count in the peak too.
  if (!testing::underEmulation()) {
    EXPECT_LT(peak, HttpSession::kDefaultLargestBody + kEndlessBodyMargin)
        << peak / (1024 * 1024) << " MiB";
  }
#endif
  RecordProperty("checker_peak_mib", static_cast<int>(peak / (1024 * 1024)));
}

TEST_F(HostileServerTest, ALargeValidFeedIsRead) {
  // About 200 MB of entries of 100 KB each; made as they are sent.
  constexpr qint64 kEntries = 2000;
  const QByteArray text(100 * 1000, 'z');
  const auto entry = [&](qint64 index) {
    return (index == 0 ? "" : ",") + QByteArray(R"({"id":")") + QByteArray::number(index) +
           R"(","author":"wren","date":"2026-04-01","title":"t","done":[],"problems":[],"body":")" +
           text + "\"}";
  };
  const QByteArray opening = R"({"entries":[)";
  const QByteArray closing = "]}";
  qint64 length = opening.size() + closing.size();
  for (qint64 i = 0; i < kEntries; ++i) length += entry(i).size();
  const QByteArray head =
      "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n" + opening;
  LocalHttpServer server([&](const ServedRequest&) {
    return ScriptedReply::streamed(head, kEntries + 1, [&](qint64 index) {
      return index < kEntries ? entry(index) : closing;
    });
  });

  HttpSession session;
  auto store = storeWithEntries(session, 5s);
  setApiBase(server.url());
  const RefreshRun run = refreshAndWatch(*store);
  ASSERT_TRUE(run.finished);
  EXPECT_FALSE(store->error()) << store->error()->toStdString();
  ASSERT_EQ(store->entries().size(), static_cast<std::size_t>(kEntries));
  EXPECT_EQ(store->entries().back().body().size(), static_cast<std::size_t>(text.size()));
  EXPECT_GT(run.loopTurnsWhileLoading, 0);
}

TEST_F(HostileServerTest, TenThousandRefreshesWhileOneIsInFlightSendOneRequest) {
  HttpSession session;
  auto store = storeWithEntries(session, 5s);
  LocalHttpServer slow([](const ServedRequest&) {
    ScriptedReply reply = ScriptedReply::ok(kFeed);
    reply.pieceSize = 64;
    reply.pieceInterval = 50ms;
    return reply;
  });
  setApiBase(slow.url());
  store->startRefresh();
  for (int call = 0; call < 10000; ++call) {
    store->startRefresh();
    if (call % 1000 == 0) QCoreApplication::processEvents();
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !store->loading(); }, testing::kWaitLimitMs));
  EXPECT_FALSE(store->error());
  EXPECT_EQ(slow.requestCount(), 1);
}

// Many checkers at once against a server that cuts its answer short, each with a cache of its
// own: not one of them may print a feed or keep the cut body. Qt 6.4 takes the close of the
// connection for the end of a body it knows no length for, and now and then, under load, even
// for one it does (it may also send the request again first): the identity answers (/plain)
// announce more than they send, which shows only under load. Every other run gets a gzip
// answer whose stream lacks its end (/gzip), whose Content-Length Qt drops: that takes the same
// path in every run, loaded or not.
TEST_F(HostileServerTest, CutAnswersUnderLoadAreNeitherShownNorKept) {
  const QByteArray body = R"({"entries":[{"id":"a","author":"wren","date":"2026-03-02",)"
                          R"("title":"cut","done":[],"problems":[],"body":")" +
                          QByteArray(2000, 'x') + "\"}]}";
  const QByteArray gzip = testing::gzipped(body);
  LocalHttpServer server([&](const ServedRequest& request) {
    const bool compressed = request.target.startsWith("/gzip");
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nETag: \"cut\"\r\n";
    if (compressed) head += "Content-Encoding: gzip\r\n";
    head += "Content-Length: " + QByteArray::number(compressed ? gzip.size() : body.size() + 1000) +
            "\r\n\r\n";
    return raw(head + (compressed ? gzip.chopped(8) : body));
  });
  constexpr int runs = 480, kAtOnce = 48;
  QTemporaryDir homes;
  int started = 0, ended = 0, successes = 0;
  std::vector<std::unique_ptr<QProcess>> checkers(kAtOnce);
  std::function<void(int)> startIn = [&](int slot) {
    auto checker = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = homes.filePath(QString::number(slot));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    checker->setProcessEnvironment(environment);
    checker->setStandardOutputFile(QProcess::nullDevice());
    checker->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(checker.get(), &QProcess::finished, checker.get(),
                     [&, slot](int code, QProcess::ExitStatus status) {
                       ++ended;
                       if (status == QProcess::NormalExit && code == 0) ++successes;
                       if (started < runs) {
                         ++started;
                         QTimer::singleShot(0, [&, slot] { startIn(slot); });
                       }
                     });
    const QString path = slot % 2 ? QStringLiteral("/gzip") : QStringLiteral("/plain");
    checker->start(QStringLiteral(QUILLNEST_FEED_TOOL), {server.url(path)});
    checkers[static_cast<std::size_t>(slot)] = std::move(checker);
  };
  for (; started < kAtOnce && started < runs; ++started) startIn(started);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended == runs; }, 200'000)) << ended << " ended";

  int kept = 0;
  for (int slot = 0; slot < kAtOnce; ++slot) {
    const QString folder =
        homes.filePath(QString::number(slot) + QStringLiteral("/cache/Quillnest/Quillnest/http"));
    kept +=
        static_cast<int>(QDir(folder).entryList({QStringLiteral("*.answer")}, QDir::Files).size());
  }
  EXPECT_EQ(successes, 0) << "of " << runs << " runs; " << server.requestCount() << " requests";
  EXPECT_EQ(kept, 0);
}

}  // namespace
}  // namespace quillnest
