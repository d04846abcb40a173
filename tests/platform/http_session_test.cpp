/*
 * Exercises HttpSession's GET against a scripted local server and pins down which outcomes count
 * as an HttpAnswer and which as a TransportFailure. A typical test installs a handler on the
 * server, calls fetch, which drives the session's task to its end, and judges the result with
 * isAnswer or isFailure. Server request counts show whether something was really sent, or sent
 * again. The two cancellation tests start their coroutine by hand instead, because they need its
 * handle while it runs. The last test needs no server and checks the failure texts alone, on whose
 * exact wording isFailure relies.
 */
#include "platform/network/http_session.h"

#include "harness/local_http_server.h"
#include "tests/testkit/compression.h"
#include "tests/testkit/test_support.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace quillnest {
namespace {

using namespace std::chrono_literals;
using testing::gzipped;
using testing::runToEnd;
using Kind = TransportFailure::Kind;

// GoogleTest builds a new fixture object for each test, so cookies, handlers and request counts do
// not carry over from one test to the next.
class HttpSessionTest : public ::testing::Test {
 protected:
  // A task that yields no result is recorded as a test failure, and a default TransportFailure is
  // returned so that the caller can go on without unwrapping an empty optional. The idle timeout
  // is 10 s unless the test is about waiting.
  HttpResult fetch(const QString& url, std::chrono::milliseconds idleTimeout = 10s) {
    std::optional<HttpResult> result = runToEnd(session_.get(QUrl(url), idleTimeout));
    if (!result) {
      ADD_FAILURE() << "no result";
      return TransportFailure{};
    }
    return *result;
  }

  HttpSession session_;
  LocalHttpServer server_;
};

// Failures print as their kind and text, so that a wrong one says what came instead.
::testing::AssertionResult isAnswer(const HttpResult& result, int status, const QByteArray& body) {
  if (const auto* failure = std::get_if<TransportFailure>(&result)) {
    return ::testing::AssertionFailure() << "failure " << static_cast<int>(failure->kind) << ": "
                                         << failure->description.toStdString();
  }
  // HttpResult holds one of two alternatives, so with the failure ruled out above this get cannot
  // throw. Status and body must both match exactly, the body byte for byte.
  const auto& answer = std::get<HttpAnswer>(result);
  if (answer.status != status || answer.body != body) {
    return ::testing::AssertionFailure()
           << "answer " << answer.status << " \"" << answer.body.toStdString() << '"';
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult isFailure(const HttpResult& result, Kind kind) {
  if (const auto* answer = std::get_if<HttpAnswer>(&result)) {
    return ::testing::AssertionFailure() << "answer " << answer->status;
  }
  const auto& failure = std::get<TransportFailure>(result);
  // The text must equal the one the kind gives without any detail. A session that let extra words,
  // such as a path, into the description would fail here even with the right kind.
  if (failure.kind != kind || failure.description != describeTransportFailure(kind)) {
    return ::testing::AssertionFailure() << "failure " << static_cast<int>(failure.kind) << ": "
                                         << failure.description.toStdString();
  }
  return ::testing::AssertionSuccess();
}

// Error statuses are results too: a 401 with a challenge or a 503 with Retry-After must come back
// with its own status and body, not as a transport failure. The 204 row covers an empty body.
TEST_F(HttpSessionTest, EveryStatusIsAnAnswerWithItsBody) {
  struct Case {
    int status;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
  };
  const Case cases[] = {
      {200, R"({"entries":[]})", {}},
      {201, "made", {}},
      {204, "", {}},
      {401, "who are you", {{"WWW-Authenticate", R"(Basic realm="diary")"}}},
      {403, "not you", {}},
      {404, "no such thing", {}},
      {500, "broken", {}},
      {503, "later", {{"Retry-After", "1"}}},
  };
  for (const Case& c : cases) {
    // The handler refers to the loop's current case, so it is replaced on each turn before the
    // next request goes out.
    server_.setHandler([&](const ServedRequest&) {
      ScriptedReply reply = ScriptedReply::withStatus(c.status, c.body);
      reply.headers = c.headers;
      return reply;
    });
    EXPECT_TRUE(isAnswer(fetch(server_.url("/entries")), c.status, c.body)) << c.status;
  }
}

// The session asks HTTP servers only, so that no failure names a local path and no address
// reads a local file: any other scheme is unsupported, also at the end of a redirection.
TEST_F(HttpSessionTest, AsksHttpServersOnly) {
  QTemporaryDir dir;
  QFile file(dir.filePath("entries.json"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"entries":[]})");
  file.close();
  // One file exists and one does not, yet both must give the same failure; otherwise the result
  // would tell whether a local path exists.
  const QString addresses[] = {
      QStringLiteral("data:application/json,%7B%7D"),
      QUrl::fromLocalFile(file.fileName()).toString(),
      QUrl::fromLocalFile(dir.filePath("missing.json")).toString(),
      QStringLiteral("ftp://127.0.0.1/entries"),
  };
  for (const QString& address : addresses) {
    const HttpResult result = fetch(address);
    EXPECT_TRUE(isFailure(result, Kind::UnsupportedUrl)) << address.toStdString();
    if (const auto* failure = std::get_if<TransportFailure>(&result)) {
      EXPECT_FALSE(failure->description.contains(dir.path())) << address.toStdString();
    }
    // The same address is tried again as a redirection target. The first request is then a valid
    // HTTP one, so checking only the URL passed to get would not be enough.
    server_.setHandler(
        [&](const ServedRequest&) { return ScriptedReply::redirectTo(address.toUtf8()); });
    EXPECT_TRUE(isFailure(fetch(server_.url("/entries")), Kind::UnsupportedUrl))
        << "redirected to " << address.toStdString();
  }
}

// A redirection status without a place to go is the final answer: its status is the result.
TEST_F(HttpSessionTest, ARedirectionWithoutALocationIsTheAnswer) {
  for (const int status : {300, 301, 302, 303, 307, 308}) {
    server_.setHandler([&](const ServedRequest&) { return ScriptedReply::withStatus(status); });
    EXPECT_TRUE(isAnswer(fetch(server_.url("/entries")), status, {})) << status;
  }
}

TEST_F(HttpSessionTest, FailsWithoutAnAnswer) {
  // Nothing listens on the closed port, so the connection attempt itself is refused.
  EXPECT_TRUE(isFailure(fetch(QStringLiteral("http://127.0.0.1:%1/entries").arg(closedPort())),
                        Kind::ConnectionRefused));
  // A bare path has no scheme and therefore counts as unsupported, like the unknown scheme below
  // it.
  EXPECT_TRUE(isFailure(fetch("/entries"), Kind::UnsupportedUrl));
  EXPECT_TRUE(isFailure(fetch("diary-feed://127.0.0.1/entries"), Kind::UnsupportedUrl));
  EXPECT_EQ(server_.requestCount(), 0);
}

// By the time the connection drops, status 200 and part of the 1000-byte body have arrived. The
// partial body must not be passed off as an answer.
TEST_F(HttpSessionTest, AnswerCutOffMidBodyIsALostConnection) {
  server_.setHandler([](const ServedRequest&) {
    ScriptedReply reply = ScriptedReply::ok(QByteArray(1000, 'x'));
    reply.closeAfterBytes = 300;  // past the headers, inside the body
    return reply;
  });
  EXPECT_TRUE(isFailure(fetch(server_.url("/entries")), Kind::ConnectionLost));
}

TEST_F(HttpSessionTest, BrokenAnswersFail) {
  // The third entry promises 50 bytes and sends 5; the fourth has a correct length, but its bytes
  // lack the gzip signature; the fifth gives two conflicting lengths, although the first fits the
  // body. The kinds of failure may differ, so only the alternative is checked, not the kind.
  const QByteArray broken[] = {
      "NOT HTTP AT ALL\r\n\r\n",
      "HTTP/1.1 abc\r\n\r\n",
      "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort",
      "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 10\r\n\r\n0123456789",
      "HTTP/1.1 200 OK\r\nContent-Length: 5, 6\r\n\r\nabcde",
      "HTTP/1.1 200 OK\r\nContent-Encoding: br\r\nContent-Length: 5\r\n\r\nabcde",
  };
  for (const QByteArray& raw : broken) {
    server_.setHandler([&](const ServedRequest&) {
      ScriptedReply reply;
      reply.raw = raw;
      return reply;
    });
    // The short timeout bounds the wait where the client is still expecting bytes, as with the
    // body that is 45 bytes short.
    const HttpResult result = fetch(server_.url("/entries"), 1s);
    // This has to be an ASSERT, since std::get on the next line would throw if the result were an
    // answer.
    ASSERT_TRUE(std::holds_alternative<TransportFailure>(result)) << raw.data();
    EXPECT_FALSE(std::get<TransportFailure>(result).description.contains('\n'));
  }
}

TEST_F(HttpSessionTest, SilenceLongerThanTheIdleTimeoutFails) {
  server_.setHandler([](const ServedRequest&) { return ScriptedReply::silence(); });
  EXPECT_TRUE(isFailure(fetch(server_.url("/entries"), 300ms), Kind::TimedOut));
  // The request did reach the server, and the timeout did not make the session send it again.
  EXPECT_EQ(server_.requestCount(), 1);
}

// The whole answer takes about a second, over three times the 300 ms limit, but the gaps are only
// about 100 ms. It passes only if the limit runs anew with each arrival instead of covering the
// whole transfer.
TEST_F(HttpSessionTest, SlowButSteadyAnswerOutlastsTheIdleTimeout) {
  const QByteArray body(200, 'y');
  server_.setHandler([&](const ServedRequest&) {
    ScriptedReply reply = ScriptedReply::ok(body);
    reply.pieceSize = 25;  // about ten pieces, one every 100 ms
    reply.pieceInterval = 100ms;
    return reply;
  });
  EXPECT_TRUE(isAnswer(fetch(server_.url("/entries"), 300ms), 200, body));
}

TEST_F(HttpSessionTest, CancellingAbortsTheRequestInFlight) {
  server_.setHandler([](const ServedRequest&) { return ScriptedReply::silence(); });
  std::optional<HttpResult> result;
  int completions = 0;
  // The closure must stay a named local: the coroutine reaches its captures through the closure
  // object, which has to outlive the suspended body.
  auto fetchOnce = [&]() -> Task<void> {
    result = co_await session_.get(QUrl(server_.url("/entries")), 10s);
    ++completions;
  };
  const TaskHandle handle = fetchOnce().start();
  // Waiting for the server to see the request makes sure that the cancel hits one in flight, not
  // one still to be sent.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requestCount() == 1; }, testing::kWaitLimitMs));
  handle->cancel();
  ASSERT_TRUE(QTest::qWaitFor([&] { return handle->isFinished(); }, testing::kWaitLimitMs));
  // Nothing else may come for the same request.
  QTest::qWait(100);
  // Cancelling does not drop the coroutine at its co_await: get resumes it with a Cancelled
  // result, and exactly once, even if the aborted request reports its end later.
  EXPECT_EQ(completions, 1);
  ASSERT_TRUE(result);
  EXPECT_TRUE(isFailure(*result, Kind::Cancelled));
  EXPECT_EQ(server_.requestCount(), 1);
}

TEST_F(HttpSessionTest, AlreadyCancelledSendsNothing) {
  std::optional<HttpResult> result;
  auto fetchAfterAPause = [&]() -> Task<void> {
    // The zero timer fires only when the event loop runs, which is in qWaitFor below. The cancel
    // therefore comes first, and get is called from a task that is already cancelled.
    co_await suspendWithControl(
        [](const TaskHandle&, auto resume) { QTimer::singleShot(0, resume); });
    result = co_await session_.get(QUrl(server_.url("/entries")), 10s);
  };
  const TaskHandle handle = fetchAfterAPause().start();
  handle->cancel();
  ASSERT_TRUE(QTest::qWaitFor([&] { return handle->isFinished(); }, testing::kWaitLimitMs));
  // The task still runs on past its pause, so get itself has to notice the cancellation and answer
  // with Cancelled before anything is sent.
  ASSERT_TRUE(result);
  EXPECT_TRUE(isFailure(*result, Kind::Cancelled));
  EXPECT_EQ(server_.requestCount(), 0);
}

TEST_F(HttpSessionTest, CompressedBodiesAreDecoded) {
  const QByteArray feed = R"({"entries":[{"id":"1","title":"压缩"}]})";
  const struct {
    QByteArray encoding;
    QByteArray bytes;
  } cases[] = {
      {"gzip", gzipped(feed)},
      {"deflate", qCompress(feed).mid(4)},             // a zlib stream, without Qt's length prefix
      {"deflate", qCompress(feed).mid(6).chopped(4)},  // bare deflate data, as some servers send
  };
  for (const auto& c : cases) {
    server_.setHandler([&](const ServedRequest&) {
      ScriptedReply reply = ScriptedReply::ok(c.bytes);
      reply.addHeader("Content-Encoding", c.encoding);
      return reply;
    });
    EXPECT_TRUE(isAnswer(fetch(server_.url("/entries")), 200, feed)) << c.encoding.data();
  }
}

// A body is handed on with room free past its end, so that the feed's parser, which reads a
// little beyond it, takes the body as it is, even while the cache's writer still shares it.
TEST_F(HttpSessionTest, BodiesComeWithRoomPastTheirEnd) {
  for (const qsizetype size : {qsizetype(5), qsizetype(300'001), qsizetype(1) << 20}) {
    QByteArray body(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) body[i] = static_cast<char>('a' + i % 26);
    const QByteArray length = "Content-Length: ";
    // The cases differ in how the body's end is known and whether it is decoded: a declared
    // length, a chunk size in hex (300001 becomes 493e1), the close of the connection, or
    // compressed data. Content-Length counts the compressed bytes, hence the minus 4 that matches
    // mid(4).
    const struct {
      const char* name;
      QByteArray raw;
    } cases[] = {
        {"plain", "HTTP/1.1 200 OK\r\n" + length + QByteArray::number(size) + "\r\n\r\n" + body},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                        QByteArray::number(size, 16) + "\r\n" + body + "\r\n0\r\n\r\n"},
        {"closed", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body},
        {"gzip", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n" + length +
                     QByteArray::number(gzipped(body).size()) + "\r\n\r\n" + gzipped(body)},
        {"deflate", "HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\n" + length +
                        QByteArray::number(qCompress(body).size() - 4) + "\r\n\r\n" +
                        qCompress(body).mid(4)},
    };
    for (const auto& c : cases) {
      server_.setHandler([&](const ServedRequest&) {
        ScriptedReply reply;
        reply.raw = c.raw;
        return reply;
      });
      const HttpResult result = fetch(server_.url("/entries"));
      ASSERT_TRUE(isAnswer(result, 200, body)) << c.name << ", " << size;
      // Taking data_ptr() does not detach, so the room measured is that of the block the session
      // handed over. A detached copy would have a capacity of its own and prove nothing.
      QByteArray handed = std::get<HttpAnswer>(result).body;  // shared, not copied
      EXPECT_GE(handed.data_ptr().freeSpaceAtEnd(), HttpAnswer::kRoomAfterBody)
          << c.name << ", " << size;
    }
  }
}

TEST_F(HttpSessionTest, FollowsRedirections) {
  server_.setHandler([&](const ServedRequest& request) {
    // The Location is a path without a host, so the session has to resolve it against the address
    // it asked for.
    if (request.target == "/old") return ScriptedReply::redirectTo("/new/entries");
    return ScriptedReply::ok("moved here");
  });
  EXPECT_TRUE(isAnswer(fetch(server_.url("/old")), 200, "moved here"));
  // Qt 6.4 now and then sends the first GET a second time on the old connection while it
  // follows the redirection on a new one; the target is asked for exactly once.
  int targetRequests = 0;
  for (const ServedRequest& request : server_.requests()) {
    if (request.target == "/new/entries") {
      ++targetRequests;
    } else {
      EXPECT_EQ(request.target, "/old");
    }
  }
  EXPECT_EQ(targetRequests, 1);
}

TEST_F(HttpSessionTest, EndlessRedirectionsFail) {
  // Each target is one letter longer (/loop, /loopx, /loopxx), so no address ever repeats. Only a
  // limit on the number of redirections can end this, not a check for addresses already visited.
  server_.setHandler([&](const ServedRequest& request) {
    return ScriptedReply::redirectTo(request.target + "x");
  });
  EXPECT_TRUE(isFailure(fetch(server_.url("/loop")), Kind::TooManyRedirects));
}

TEST_F(HttpSessionTest, SendsOnlyWhatQtSendsOfItsOwn) {
  EXPECT_TRUE(std::holds_alternative<HttpAnswer>(fetch(server_.url("/qn/diary/api/entries"))));
  ASSERT_EQ(server_.requestCount(), 1);
  const ServedRequest& request = server_.requests()[0];
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, "/qn/diary/api/entries");
  // What Qt 6 adds by itself; anything more would be ours.
  const QSet<QByteArray> qtsOwn = {"host", "connection", "accept-encoding", "accept-language",
                                   "user-agent"};
  // Header names are compared in lower case because HTTP ignores their case, while the set holds
  // lower-case names.
  for (const auto& [name, value] : request.headers) {
    EXPECT_TRUE(qtsOwn.contains(name.toLower())) << name.data() << ": " << value.data();
  }
}

TEST_F(HttpSessionTest, KeepsCookiesBetweenRequests) {
  server_.setHandler([](const ServedRequest& request) {
    ScriptedReply reply = ScriptedReply::ok("{}");
    // Path=/ makes the cookie apply to /entries as well as /login. Only the name and value go back
    // to the server, without the attribute.
    if (request.target == "/login") reply.addHeader("Set-Cookie", "session=abc; Path=/");
    return reply;
  });
  fetch(server_.url("/login"));
  fetch(server_.url("/entries"));
  // The count must be right before the second request is looked up by index below.
  ASSERT_EQ(server_.requestCount(), 2);
  EXPECT_EQ(server_.requests()[1].header("Cookie"), "session=abc");
}

TEST(HttpSessionShared, IsOneSessionForTheProcess) {
  // Both calls must return the same object, so state such as cookies in the shared session lasts
  // beyond a single caller. The other tests therefore use a session of their own.
  EXPECT_EQ(&HttpSession::shared(), &HttpSession::shared());
  LocalHttpServer server([](const ServedRequest&) { return ScriptedReply::ok("shared"); });
  const auto result = runToEnd(HttpSession::shared().get(QUrl(server.url("/entries")), 10s));
  ASSERT_TRUE(result);
  EXPECT_TRUE(isAnswer(*result, 200, "shared"));
}

TEST(TransportFailureText, IsOneLineOfChinese) {
  // The kinds are listed by hand, so a new one is not covered until it is added here. The detail
  // contains a line break to show that it cannot split the text, whether the kind uses the detail
  // or not.
  for (Kind kind :
       {Kind::ConnectionRefused, Kind::HostNotFound, Kind::TimedOut, Kind::SecureConnectionFailed,
        Kind::ConnectionLost, Kind::Cancelled, Kind::UnsupportedUrl, Kind::TooManyRedirects,
        Kind::InsecureRedirect, Kind::AnswerTooLarge, Kind::MalformedAnswer, Kind::Other}) {
    const QString text = describeTransportFailure(kind, QStringLiteral("some\ndetail"));
    EXPECT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.contains('\n')) << text.toStdString();
    EXPECT_FALSE(text.endsWith(QStringLiteral("。"))) << text.toStdString();
    EXPECT_GE(text.front().unicode(), 0x4E00) << text.toStdString();  // starts in Chinese
  }
  EXPECT_EQ(describeTransportFailure(Kind::HostNotFound, QStringLiteral("diary.example")),
            QStringLiteral("找不到服务器 diary.example"));
  // The line break inside the detail becomes a space and the trailing space is trimmed before the
  // detail goes into the brackets. Without a detail, as in the next check, the brackets are left
  // out too.
  EXPECT_EQ(describeTransportFailure(Kind::Other, QStringLiteral("Protocol\nfailure ")),
            QStringLiteral("网络出错（Protocol failure）"));
  EXPECT_EQ(describeTransportFailure(Kind::Other), QStringLiteral("网络出错"));
  // Only the fallback shows Qt's words.
  EXPECT_EQ(describeTransportFailure(Kind::TimedOut, QStringLiteral("Socket operation timed out")),
            describeTransportFailure(Kind::TimedOut));
}

}  // namespace
}  // namespace quillnest
