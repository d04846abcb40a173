/*
 * Drives a DiaryStore through whole refreshes and checks the state it ends in, the order of its
 * signals and the requests that reached the server. The fixture keeps the base address in a
 * temporary settings file, the store reads it from there as a refresh starts, and a local HTTP
 * server answers with whatever the test scripted. Handler and address therefore have to be set
 * before the refresh they are meant for. One group of tests follows single behaviours; a
 * parameterised one runs each kind of failure through the same steps, after a success whose
 * entries must survive.
 */
#include "store/diary_store.h"

#include "harness/local_http_server.h"
#include "platform/settings/user_defaults.h"
#include "tests/testkit/test_support.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quillnest {
namespace {

using namespace std::chrono_literals;
using testing::unreachableText;

// The days come as 06, 08, 07, 08, so feed order is not the order the store should end in. The two
// entries of the 8th have wren before kpm: a sort that also looked at authors would swap them,
// while a stable sort by day alone gives eight-a, eight-b, seven, six.
const QByteArray kFeed = R"({"entries":[
  {"id":"six","author":"wren","date":"2026-12-06","title":"6","done":[],"problems":[],"body":""},
  {"id":"eight-a","author":"wren","date":"2026-12-08","title":"8a","done":["x"],"problems":[],"body":""},
  {"id":"seven","author":"kpm","date":"2026-12-07","title":"7","done":[],"problems":[],"body":""},
  {"id":"eight-b","author":"kpm","date":"2026-12-08","title":"8b","done":[],"problems":[],"body":""}
]})";

// The store's announcements, as they came: "will" for objectWillChange, then each field's
// new value when its change signal follows.
class Announcements {
 public:
  // The connections have no context object, so they last as long as the store and are not cut when
  // this object goes. The store must not signal after that, as the lambdas write to log_ through
  // this.
  explicit Announcements(DiaryStore& store) {
    QObject::connect(&store, &DiaryStore::objectWillChange, [this] { log_.push_back("will"); });
    QObject::connect(&store, &DiaryStore::loadingChanged, [this, &store] {
      // The value is read from the store inside the slot, so the log also proves that the field
      // was already assigned when its signal came.
      log_.push_back(store.loading() ? "loading=true" : "loading=false");
    });
    QObject::connect(&store, &DiaryStore::errorChanged, [this, &store] {
      log_.push_back(store.error() ? "error=" + store.error()->toStdString() : "error=none");
    });
    QObject::connect(&store, &DiaryStore::entriesChanged, [this] { log_.push_back("entries"); });
    QObject::connect(&store, &DiaryStore::lastUpdatedChanged,
                     [this] { log_.push_back("lastUpdated"); });
  }
  const std::vector<std::string>& log() const { return log_; }
  void clear() { log_.clear(); }

 private:
  std::vector<std::string> log_;
};

// Every assignment announced just before it happens, in the given order.
std::vector<std::string> announced(std::initializer_list<std::string> assignments) {
  // Two assignments "a" and "b" give will, a, will, b, so a missing, doubled or late
  // objectWillChange makes the comparison fail.
  std::vector<std::string> expected;
  for (const auto& assignment : assignments) {
    expected.push_back("will");
    expected.push_back(assignment);
  }
  return expected;
}

class DiaryStoreTest : public ::testing::Test {
 protected:
  // The address lambda captures the fixture and reads the settings each time it is called, so
  // setApiBase also reaches a store that already exists. The store must not outlive the fixture;
  // the tests keep it in a local variable.
  std::unique_ptr<DiaryStore> makeStore(std::chrono::milliseconds timeout = 20s) {
    return std::make_unique<DiaryStore>(
        DiaryStore::Dependencies{nullptr, [this] { return readApiBase(defaults_); }, timeout});
  }
  void setApiBase(const QString& base) {
    defaults_.setString(QString::fromUtf16(kApiBaseKey), base);
  }
  // The handler holds its own copy of the feed, because it runs later, when a request comes in,
  // and by then the argument is gone.
  void serveFeed(QByteArray feed = kFeed) {
    server_.setHandler([feed](const ServedRequest&) { return ScriptedReply::ok(feed); });
  }
  // True means that the task ran to its end in time, not that the feed arrived: a refresh that
  // fails also returns true, and its outcome is in store.error().
  bool refresh(DiaryStore& store) { return testing::runToEnd(store.refresh()); }

  // Declared before defaults_, which is built from this object's path; members are initialised in
  // the order of their declaration.
  testing::TemporarySettings settingsFile_;
  UserDefaults defaults_{settingsFile_.filePath()};
  LocalHttpServer server_;
};

TEST_F(DiaryStoreTest, StartsEmptyAndQuiet) {
  auto store = makeStore();
  EXPECT_TRUE(store->entries().empty());
  EXPECT_FALSE(store->loading());
  EXPECT_FALSE(store->error());
  EXPECT_FALSE(store->lastUpdated());
  EXPECT_TRUE(store->byDate().empty());
  EXPECT_EQ(server_.requestCount(), 0);
}

TEST_F(DiaryStoreTest, SuccessSortsNewestDayFirstKeepingFeedOrderAndAnnouncesEachAssignment) {
  serveFeed();
  setApiBase(server_.url(QStringLiteral("/qn/diary/api")));
  auto store = makeStore();
  Announcements announcements(*store);
  // Taken before the refresh, so that lastUpdated can be checked against a lower bound without
  // knowing the exact time.
  const QDateTime before = QDateTime::currentDateTime();

  ASSERT_TRUE(refresh(*store));

  std::vector<std::string> ids;
  for (const auto& entry : store->entries()) ids.emplace_back(entry.id().utf8());
  EXPECT_EQ(ids, (std::vector<std::string>{"eight-a", "eight-b", "seven", "six"}));
  EXPECT_FALSE(store->error());
  EXPECT_FALSE(store->loading());
  ASSERT_TRUE(store->lastUpdated());
  EXPECT_GE(*store->lastUpdated(), before);
  // "error=none" is expected although there was no error before: assignments are announced even
  // when the value stays the same. "loading=false" comes last, so whoever waits for it finds the
  // entries and the time already in place.
  EXPECT_EQ(announcements.log(),
            announced({"loading=true", "error=none", "entries", "lastUpdated", "loading=false"}));
  ASSERT_EQ(server_.requestCount(), 1);
  EXPECT_EQ(server_.requests()[0].method, "GET");
  EXPECT_EQ(server_.requests()[0].target, "/qn/diary/api/entries");
}

// Every way a refresh can fail: one message, loading cleared, announced in the fixed order.
struct FailureEnd {
  const char* name;
  // Prepares the server or the address; returns the base address to set.
  std::function<QString(LocalHttpServer&)> arrange;
  // A function rather than a string, so that the text is made while the test runs and not while
  // the list of cases is being built.
  std::function<QString()> message;
  // Holds for the first, successful refresh too, since one store serves both; a short value must
  // still leave time for a local answer.
  std::chrono::milliseconds timeout = 20s;
};
// ctest lists each case with its printed parameter: its name, not its bytes.
void PrintTo(const FailureEnd& c, std::ostream* out) { *out << c.name; }

// Adds the parameter to the existing fixture, so the plain TEST_F tests can go on using
// DiaryStoreTest without one.
class DiaryStoreFailureEnds : public DiaryStoreTest,
                              public ::testing::WithParamInterface<FailureEnd> {};

TEST_P(DiaryStoreFailureEnds, EndInOneMessageAndKeepThePreviousEntries) {
  const FailureEnd& end = GetParam();
  // A first refresh succeeds, so there is something to keep.
  serveFeed();
  setApiBase(server_.url());
  auto store = makeStore(end.timeout);
  ASSERT_TRUE(refresh(*store));
  // A copy, since the second refresh works on the same store and the comparison needs the list as
  // it was before.
  const std::vector<DiaryEntry> entries = store->entries();
  const QDateTime lastUpdated = *store->lastUpdated();

  // The same store is kept; only the address, and in some cases the server's handler, changes
  // between the two refreshes.
  setApiBase(end.arrange(server_));
  // Attached after the first refresh, so the log holds the announcements of the failing one alone.
  Announcements announcements(*store);
  ASSERT_TRUE(refresh(*store));

  const std::string message = end.message().toStdString();
  EXPECT_EQ(store->error().value_or(QStringLiteral("(none)")).toStdString(), message);
  EXPECT_FALSE(store->loading());
  EXPECT_EQ(store->entries(), entries);
  EXPECT_EQ(store->lastUpdated(), lastUpdated);
  // Neither "entries" nor "lastUpdated" may appear. For the 404 case the log is loading=true,
  // error=none, error=服务器返回 404, loading=false, each after its own "will".
  EXPECT_EQ(announcements.log(),
            announced({"loading=true", "error=none", "error=" + message, "loading=false"}));
}

ScriptedReply statusReply(int status) {
  // A body that would decode, so that only the status can fail it.
  ScriptedReply reply = ScriptedReply::ok(kFeed);
  reply.status = status;
  // HTTP allows no body with a 204.
  if (status == 204) reply.body.clear();
  return reply;
}

QString serveStatus(LocalHttpServer& server, int status) {
  server.setHandler([status](const ServedRequest&) { return statusReply(status); });
  return server.url();
}

QString closedPortAddress() { return QStringLiteral("http://127.0.0.1:%1").arg(closedPort()); }

// A folder holding a file named "entries".
QString fileFeedFolder() {
  // Static, so that the folder is still there when the refresh looks for the file after this
  // function has returned; it is removed as the program ends.
  static QTemporaryDir folder;
  QFile file(QDir(folder.path()).filePath(QStringLiteral("entries")));
  if (file.open(QIODevice::WriteOnly)) file.write(kFeed);
  // The store adds "/entries" to the base, which makes this the URL of a file with a valid feed.
  // Only the file scheme is left to fail it.
  return QUrl::fromLocalFile(folder.path()).toString();
}

// Three forms of message are expected. An answer with a status such as 404, 201 or 204 names the
// number, so a success code other than 200 is a failure as well. No usable answer gives "连不上：" and
// the reason. An address that cannot be parsed gives its own text without that prefix.
INSTANTIATE_TEST_SUITE_P(
    Ends, DiaryStoreFailureEnds,
    ::testing::Values(
        FailureEnd{"NotFound", [](LocalHttpServer& s) { return serveStatus(s, 404); },
                   [] { return QStringLiteral("服务器返回 404"); }},
        FailureEnd{"ServerError", [](LocalHttpServer& s) { return serveStatus(s, 500); },
                   [] { return QStringLiteral("服务器返回 500"); }},
        FailureEnd{"Created", [](LocalHttpServer& s) { return serveStatus(s, 201); },
                   [] { return QStringLiteral("服务器返回 201"); }},
        FailureEnd{"NoContent", [](LocalHttpServer& s) { return serveStatus(s, 204); },
                   [] { return QStringLiteral("服务器返回 204"); }},
        FailureEnd{"Unauthorized", [](LocalHttpServer& s) { return serveStatus(s, 401); },
                   [] { return QStringLiteral("服务器返回 401"); }},
        // The session asks HTTP servers only: a local file is no answer.
        FailureEnd{"LocalFile", [](LocalHttpServer&) { return fileFeedFolder(); },
                   [] { return unreachableText(TransportFailure::Kind::UnsupportedUrl); }},
        FailureEnd{"RedirectionWithoutALocation",
                   [](LocalHttpServer& s) { return serveStatus(s, 302); },
                   [] { return QStringLiteral("服务器返回 302"); }},
        FailureEnd{"Undecodable",
                   [](LocalHttpServer& s) {
                     s.setHandler([](const ServedRequest&) {
                       // The entry lacks more than its author, but the message names just that
                       // field, with the entry's id and its position counted from 1.
                       return ScriptedReply::ok(R"({"entries":[{"id":"x"}]})");
                     });
                     return s.url();
                   },
                   [] { return QStringLiteral("连不上：第 1 条日记（id \"x\"）缺少 \"author\""); }},
        FailureEnd{"ConnectionRefused", [](LocalHttpServer&) { return closedPortAddress(); },
                   [] { return unreachableText(TransportFailure::Kind::ConnectionRefused); }},
        FailureEnd{"AddressRejected",
                   [](LocalHttpServer&) { return QStringLiteral("http://127.0.0.1:1/a b"); },
                   [] { return QStringLiteral("地址格式不对"); }},
        FailureEnd{"TimedOut",
                   [](LocalHttpServer& s) {
                     // No answer ever comes, so the 300 ms given to this case are what ends the
                     // refresh.
                     s.setHandler([](const ServedRequest&) { return ScriptedReply::silence(); });
                     return s.url();
                   },
                   [] { return unreachableText(TransportFailure::Kind::TimedOut); }, 300ms}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiaryStoreTest, AnEmptyFeedEmptiesTheEntries) {
  serveFeed();
  setApiBase(server_.url());
  auto store = makeStore();
  ASSERT_TRUE(refresh(*store));
  ASSERT_FALSE(store->entries().empty());
  const QDateTime first = *store->lastUpdated();

  // An empty list is a valid answer and replaces the entries, unlike a failure, which keeps them.
  serveFeed(R"({"entries": []})");
  ASSERT_TRUE(refresh(*store));
  EXPECT_TRUE(store->entries().empty());
  EXPECT_FALSE(store->error());
  ASSERT_TRUE(store->lastUpdated());
  EXPECT_GE(*store->lastUpdated(), first);
}

TEST_F(DiaryStoreTest, AFailureClearsItsMessageWhenTheNextRefreshStarts) {
  server_.setHandler([](const ServedRequest&) { return statusReply(500); });
  setApiBase(server_.url());
  auto store = makeStore();
  ASSERT_TRUE(refresh(*store));
  ASSERT_TRUE(store->error());

  serveFeed();
  std::optional<bool> errorWhenLoadingStarted;
  QObject::connect(store.get(), &DiaryStore::errorChanged, [&] {
    // Keeps what the first errorChanged of the second refresh shows and ignores later ones.
    if (!errorWhenLoadingStarted) errorWhenLoadingStarted = store->error().has_value();
  });
  ASSERT_TRUE(refresh(*store));
  // An empty optional does not equal false, so this also fails when errorChanged never came.
  EXPECT_EQ(errorWhenLoadingStarted, false);
  EXPECT_FALSE(store->error());
  EXPECT_EQ(store->entries().size(), 4u);
}

TEST_F(DiaryStoreTest, OneRefreshInFlightAtATime) {
  server_.setHandler([](const ServedRequest&) {
    ScriptedReply reply = ScriptedReply::ok(kFeed);
    // The feed has some 420 bytes, which makes about seven pieces of 64, spread over more than 100
    // ms.
    reply.pieceSize = 64;
    reply.pieceInterval = 20ms;  // a slow answer, so the calls below overlap it
    return reply;
  });
  setApiBase(server_.url());
  auto store = makeStore();

  // start() runs the task up to its first wait before returning, which is why loading can be
  // checked at once, without turning the event loop.
  TaskHandle first = store->refresh().start();
  ASSERT_FALSE(first->isFinished());
  ASSERT_TRUE(store->loading());
  // Attached only now, so the first refresh's own opening announcements stay out of the log that
  // must remain empty.
  Announcements announcements(*store);
  for (int i = 0; i < 100; ++i) {
    TaskHandle dropped = store->refresh().start();
    EXPECT_TRUE(dropped->isFinished()) << "a second refresh must end at once";
  }
  EXPECT_TRUE(announcements.log().empty()) << "a dropped refresh touches nothing";

  ASSERT_TRUE(QTest::qWaitFor([&] { return first->isFinished(); }, testing::kWaitLimitMs));
  EXPECT_FALSE(store->loading());
  EXPECT_EQ(store->entries().size(), 4u);
  // 101 calls to refresh, one request.
  EXPECT_EQ(server_.requestCount(), 1);
}

TEST_F(DiaryStoreTest, CancellingTheAwaitingTaskCancelsTheRequest) {
  server_.setHandler([](const ServedRequest&) { return ScriptedReply::silence(); });
  setApiBase(server_.url());
  auto store = makeStore();
  TaskHandle handle = store->refresh().start();
  // Waits until the server has the request, so that the cancel meets one in flight and not a task
  // that has yet to send it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requestCount() == 1; }, testing::kWaitLimitMs));
  handle->cancel();
  ASSERT_TRUE(QTest::qWaitFor([&] { return handle->isFinished(); }, testing::kWaitLimitMs));
  // Cancelling is reported like other failures, as an error message, and clears loading too.
  EXPECT_EQ(store->error(), unreachableText(TransportFailure::Kind::Cancelled));
  EXPECT_FALSE(store->loading());
}

TEST_F(DiaryStoreTest, ReadsTheAddressAfreshAtEveryRefreshExactlyAsStored) {
  serveFeed();
  auto store = makeStore();

  // A trailing slash is kept: two slashes before "entries".
  setApiBase(server_.url(QStringLiteral("/api/")));
  ASSERT_TRUE(refresh(*store));
  // Changed between refreshes, with no new store and no announcement.
  setApiBase(server_.url(QStringLiteral("/other")));
  ASSERT_TRUE(refresh(*store));

  ASSERT_EQ(server_.requestCount(), 2);
  // The base is joined as plain text: "/api/" and "/entries" give "/api//entries". The handler
  // answers whatever the path, so only the recorded target shows the difference.
  EXPECT_EQ(server_.requests()[0].target, "/api//entries");
  EXPECT_EQ(server_.requests()[1].target, "/other/entries");
  // Read by the literal name, while setApiBase writes through kApiBaseKey, so the two have to stay
  // the same key.
  EXPECT_FALSE(defaults_.string(QStringLiteral("apiBase")) == std::nullopt);
}

// A store can be handed its address by whoever makes it; it asks for it afresh at every
// refresh and keeps nothing of it.
TEST_F(DiaryStoreTest, AHandedOverAddressIsAskedForAtTheStartOfEveryRefresh) {
  serveFeed();
  QString given = server_.url(QStringLiteral("/given"));
  int asked = 0;
  // The lambda refers to the local variables, so assigning to given is enough to change the next
  // address. The store is declared after them and is destroyed first.
  DiaryStore store(DiaryStore::Dependencies{nullptr, [&] {
                                              ++asked;
                                              return given;
                                            }});
  EXPECT_EQ(asked, 0) << "making the store reads nothing";
  ASSERT_TRUE(refresh(store));
  given = server_.url(QStringLiteral("/changed"));
  ASSERT_TRUE(refresh(store));

  // Exactly one call per refresh, so a refresh works with a single address from start to end.
  EXPECT_EQ(asked, 2);
  ASSERT_EQ(server_.requestCount(), 2);
  EXPECT_EQ(server_.requests()[0].target, "/given/entries");
  EXPECT_EQ(server_.requests()[1].target, "/changed/entries");
  EXPECT_EQ(defaults_.string(QStringLiteral("apiBase")), std::nullopt) << "nor is it stored";
}

TEST_F(DiaryStoreTest, TheAddressSettingFallsBackToItsDefaultWithoutWritingIt) {
  EXPECT_EQ(readApiBase(defaults_), defaultApiBase());
  EXPECT_FALSE(testing::readFile(settingsFile_.filePath()).contains("apiBase"));
  // An empty value that is stored differs from no value: it is returned as it is, and the default
  // does not step in.
  setApiBase(QString());
  EXPECT_EQ(readApiBase(defaults_), QString());
  setApiBase(QStringLiteral("http://127.0.0.1:8080"));
  EXPECT_EQ(readApiBase(defaults_), QStringLiteral("http://127.0.0.1:8080"));
}

TEST_F(DiaryStoreTest, AnEmptyAddressIsUsedAsItIsAndNeverReplacedByTheDefault) {
  setApiBase(QString());
  auto store = makeStore();
  ASSERT_TRUE(refresh(*store));
  ASSERT_TRUE(store->error());
  const QString message = *store->error();
  // "/entries" is a relative reference: whichever way the parser takes it, no request goes out.
  EXPECT_TRUE(message == u"地址格式不对" ||
              message == unreachableText(TransportFailure::Kind::UnsupportedUrl))
      << message.toStdString();
  // The optional must hold an empty string; with nothing stored it would be nullopt and the
  // comparison would fail.
  EXPECT_EQ(defaults_.string(QStringLiteral("apiBase")), QString());
}

TEST_F(DiaryStoreTest, WithNothingStoredTheDefaultAddressIsUsedAndNotWritten) {
  const QUrl fallback(defaultApiBase());
  ASSERT_EQ(fallback.scheme(), u"https");
  ASSERT_TRUE(fallback.path().endsWith(u"/qn/diary/api"));
  // The .invalid domain is reserved and never resolves, so the lookup is bound to fail and no real
  // server is asked. The checks of scheme and path stand above the skip and so run for every
  // default address.
  if (!fallback.host().endsWith(u".invalid")) {
    GTEST_SKIP() << "this build's default address names a real host; not contacting it";
  }
  auto store = makeStore();
  ASSERT_TRUE(refresh(*store));
  EXPECT_EQ(store->error(), unreachableText(TransportFailure::Kind::HostNotFound, fallback.host()));
  EXPECT_EQ(defaults_.string(QStringLiteral("apiBase")), std::nullopt);
}

}  // namespace
}  // namespace quillnest
