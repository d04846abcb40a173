// The session's HTTP cache: an unchanged feed comes back from a conditional request answered
// 304, without its body on the wire, yet as a whole 200 answer to the caller. The requests
// here go as the session sends them, the body read while it arrives.

#include "platform/network/http_cache.h"

#include "harness/local_http_server.h"
#include "tests/testkit/compression.h"
#include "tests/testkit/test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <ostream>

namespace quillnest {
namespace {

using testing::gzipped;

using Headers = QList<QPair<QByteArray, QByteArray>>;

// A server with one feed at /entries and its validators, answering 304 to a request that
// names them.
class FeedServer {
 public:
  FeedServer() {
    server_.setHandler([this](const ServedRequest& request) {
      const QByteArray tag = header("ETag"), modified = header("Last-Modified");
      if ((!tag.isEmpty() && request.header("If-None-Match") == tag) ||
          (tag.isEmpty() && !modified.isEmpty() &&
           request.header("If-Modified-Since") == modified)) {
        ++notModified_;
        return ScriptedReply::withStatus(304);
      }
      ScriptedReply reply = ScriptedReply::ok(gzip_ ? gzipped(feed_) : feed_);
      for (const auto& [name, value] : headers_) reply.addHeader(name, value);
      if (gzip_) reply.addHeader("Content-Encoding", "gzip");
      return reply;
    });
  }
  void serve(QByteArray feed, Headers headers, bool gzip = false) {
    feed_ = std::move(feed);
    headers_ = std::move(headers);
    gzip_ = gzip;
  }
  QByteArray header(const QByteArray& name) const {
    for (const auto& [key, value] : headers_) {
      if (key == name) return value;
    }
    return {};
  }
  QString url() const { return server_.url(QStringLiteral("/entries")); }
  const ServedRequest& lastRequest() const { return server_.requests().back(); }
  const std::vector<ServedRequest>& requests() const { return server_.requests(); }
  int notModified() const { return notModified_; }

 private:
  LocalHttpServer server_;
  QByteArray feed_;
  Headers headers_;
  bool gzip_ = false;
  int notModified_ = 0;
};

class HttpCacheTest : public ::testing::Test {
 protected:
  HttpAnswer fetch(const QString& url) {
    QNetworkRequest request{QUrl(url)};
    CachedRequest cached(&cache_, request);
    QNetworkReply* reply = manager_.get(request);
    QByteArray body;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] { body += reply->readAll(); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, testing::kWaitLimitMs));
    body += reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    HttpAnswer answer = cached.settle(*reply, HttpAnswer{status, body});
    cached.keepSettled();
    reply->deleteLater();
    return answer;
  }

  QTemporaryDir folder_;
  HttpCache cache_{folder_.filePath(QStringLiteral("http"))};
  QNetworkAccessManager manager_;
  FeedServer server_;
};

struct Revalidation {
  const char* name;
  Headers headers;  // of the 200 answers, validators as for the first version of the feed
  bool gzip;
  bool revalidated;  // whether the second request asks with the validators
};
// ctest lists each case with its printed parameter: its name, not its bytes.
void PrintTo(const Revalidation& c, std::ostream* out) { *out << c.name; }

class Revalidations : public HttpCacheTest, public ::testing::WithParamInterface<Revalidation> {};

TEST_P(Revalidations, AnswerAnUnchangedFeedWith304AndTheKeptBody) {
  const Revalidation& c = GetParam();
  const QByteArray feed = R"({"entries":[]})", changed = R"({"entries":[],"updated":"later"})";
  server_.serve(feed, c.headers, c.gzip);
  EXPECT_EQ(fetch(server_.url()).body, feed);
  const HttpAnswer again = fetch(server_.url());
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body, feed);
  EXPECT_EQ(server_.notModified(), c.revalidated ? 1 : 0);
  if (c.revalidated) {
    // As a body off the line has it (HttpAnswer), read back with room past its end.
    QByteArray handed = again.body;  // shared, not copied
    EXPECT_GE(handed.data_ptr().freeSpaceAtEnd(), HttpAnswer::kRoomAfterBody);
  }
  EXPECT_EQ(server_.lastRequest().header("If-None-Match"),
            c.revalidated ? server_.header("ETag") : QByteArray());
  EXPECT_EQ(server_.lastRequest().header("If-Modified-Since"),
            c.revalidated ? server_.header("Last-Modified") : QByteArray());

  // A changed feed replaces the kept one, and is asked for by its own validators from then on.
  Headers next = c.headers;
  for (auto& [name, value] : next) {
    if (name == "ETag") value = "\"v2\"";
    if (name == "Last-Modified") value = "Thu, 17 Dec 2026 10:00:00 GMT";
  }
  server_.serve(changed, next, c.gzip);
  EXPECT_EQ(fetch(server_.url()).body, changed);
  const HttpAnswer after = fetch(server_.url());
  EXPECT_EQ(after.status, 200);
  EXPECT_EQ(after.body, changed);
  EXPECT_EQ(server_.notModified(), c.revalidated ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Revalidations,
    ::testing::Values(
        Revalidation{"ETag", {{"ETag", "\"v1\""}, {"Cache-Control", "no-cache"}}, false, true},
        Revalidation{
            "LastModified", {{"Last-Modified", "Wed, 16 Dec 2026 10:00:00 GMT"}}, false, true},
        // As the sample server sends it, compressed.
        Revalidation{"BothCompressed",
                     {{"ETag", "\"v1\""},
                      {"Last-Modified", "Wed, 16 Dec 2026 10:00:00 GMT"},
                      {"Cache-Control", "no-cache"},
                      {"Vary", "Accept-Encoding"}},
                     true,
                     true},
        Revalidation{
            "NoStore", {{"ETag", "\"v1\""}, {"Cache-Control", "private, no-store"}}, false, false},
        Revalidation{"VariesByCookie",
                     {{"ETag", "\"v1\""}, {"Vary", "Accept-Encoding, Cookie"}},
                     false,
                     false},
        Revalidation{"NoValidator", {{"Cache-Control", "no-cache"}}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpCacheTest, ForgetsAnAnswerThatMayNoLongerBeKept) {
  server_.serve("a", {{"ETag", "\"v1\""}});
  fetch(server_.url());
  server_.serve("b", {{"Cache-Control", "no-store"}});
  EXPECT_EQ(fetch(server_.url()).body, "b");
  EXPECT_FALSE(cache_.find(QUrl(server_.url())));
}

// The app's requests: the shared session keeps answers in the user's cache folder.
TEST_F(HttpCacheTest, TheSharedSessionRevalidatesWhatItKept) {
  const QByteArray feed = R"({"entries":[],"updated":"2026-12-18"})";
  server_.serve(feed, {{"ETag", "\"v1\""}, {"Vary", "Accept-Encoding"}}, true);
  for (int i = 0; i < 2; ++i) {
    const auto result =
        testing::runToEnd(HttpSession::shared().get(QUrl(server_.url()), std::chrono::seconds(10)));
    ASSERT_TRUE(result);
    const auto* answer = std::get_if<HttpAnswer>(&*result);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, feed);
  }
  EXPECT_EQ(server_.notModified(), 1);
  EXPECT_TRUE(HttpCache(HttpCache::defaultFolder()).find(QUrl(server_.url())));
}

TEST_F(HttpCacheTest, ARevalidationThatAnnouncesTheFullLengthHoldsNoBody) {
  // A 304 may carry the Content-Length the whole answer would have, as the sample server's
  // do; it still brings no body, so the session's cap on bodies does not apply to it.
  const QByteArray feed(600, ' ');
  LocalHttpServer server([&](const ServedRequest& request) {
    if (request.header("If-None-Match") == "\"v1\"") {
      return ScriptedReply::withStatus(304)
          .addHeader("ETag", "\"v1\"")
          .addHeader("Content-Length", "5000");
    }
    return ScriptedReply::ok(feed).addHeader("ETag", "\"v1\"");
  });
  HttpSession session(1000);
  session.useCache(&cache_);
  for (int i = 0; i < 2; ++i) {
    const auto result = testing::runToEnd(
        session.get(QUrl(server.url(QStringLiteral("/entries"))), std::chrono::seconds(10)));
    ASSERT_TRUE(result);
    const auto* answer = std::get_if<HttpAnswer>(&*result);
    ASSERT_NE(answer, nullptr) << std::get<TransportFailure>(*result).description.toStdString();
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, feed);
  }
  EXPECT_EQ(server.requests().back().header("If-None-Match"), "\"v1\"");
}

// The bytes of every file under `folder` and every name in it, sub-folders included.
QByteArray everyByteUnder(const QString& folder) {
  QByteArray all;
  for (const QFileInfo& info :
       QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
    all += info.fileName().toUtf8() + '\n';
    if (info.isDir()) {
      all += everyByteUnder(info.filePath());
    } else {
      QFile file(info.filePath());
      if (file.open(QIODevice::ReadOnly)) all += file.readAll();
    }
  }
  return all;
}

// The body of the answer kept for `url`, as a 304 would hand it on; nothing when none is kept.
std::optional<QByteArray> keptBody(const HttpCache& cache, const QUrl& url) {
  const std::optional<HttpCache::Kept> kept = cache.find(url);
  return kept ? HttpCache::readBody(*kept) : std::nullopt;
}

// The permission bits of `path` in octal, as ls and chmod write them.
std::string modeOf(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return "none";
  return QString::number(info.st_mode & 07777, 8).toStdString();
}

// Sets the process's umask for the life of the object.
class Umask {
 public:
  explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
  ~Umask() { ::umask(saved_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t saved_;
};

struct UmaskCase {
  const char* name;
  mode_t umask;
};

void PrintTo(const UmaskCase& c, std::ostream* out) { *out << c.name; }

class PrivateCacheFiles : public ::testing::TestWithParam<UmaskCase> {};

// The kept feeds are the user's private diary: only the user may list or read them, whatever
// the umask. The folders the cache makes are private; those it finds above them are left be.
TEST_P(PrivateCacheFiles, AreTheUsersAlone) {
  QTemporaryDir scratch;
  ASSERT_TRUE(::chmod(QFile::encodeName(scratch.path()).constData(), 0751) == 0);
  const QString folder = scratch.filePath(QStringLiteral("cache/app/http"));
  {
    const Umask umask(GetParam().umask);
    HttpCache cache(folder);
    cache.keep(QUrl(QStringLiteral("http://127.0.0.1/a/entries")), "\"1\"", {}, "feed a");
    cache.keep(QUrl(QStringLiteral("http://127.0.0.1/b/entries")), "\"2\"", {}, "feed b");
    cache.keep(QUrl(QStringLiteral("http://127.0.0.1/a/entries")), "\"3\"", {}, "feed a again");
  }
  EXPECT_EQ(modeOf(scratch.path()), "751");
  for (const char* made : {"cache", "cache/app", "cache/app/http"}) {
    EXPECT_EQ(modeOf(scratch.filePath(QString::fromLatin1(made))), "700") << made;
  }
  const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(files.size(), 2);
  for (const QFileInfo& file : files) {
    EXPECT_EQ(modeOf(file.filePath()), "600") << file.fileName().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Umasks, PrivateCacheFiles,
                         ::testing::Values(UmaskCase{"Usual022", 022}, UmaskCase{"Open000", 0},
                                           UmaskCase{"Private077", 077},
                                           UmaskCase{"NoOwnerWrite277", 0277}),
                         [](const auto& info) { return std::string(info.param.name); });

// A cache folder that an older build left readable by all is made private again.
TEST(HttpCache, MakesAnOpenCacheFolderPrivate) {
  QTemporaryDir scratch;
  const QString folder = scratch.filePath(QStringLiteral("http"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
  HttpCache(folder).keep(QUrl(QStringLiteral("http://127.0.0.1/entries")), "\"1\"", {}, "feed");
  EXPECT_EQ(modeOf(folder), "700");
}

// A write that stops half-way (the disk fills up; the process dies) leaves the answer kept
// before it whole under its name, or none: never half of the new one.
enum class Interruption { DiskFull, ProcessDies };

struct InterruptedWrite {
  const char* name;
  Interruption how;
};

void PrintTo(const InterruptedWrite& c, std::ostream* out) { *out << c.name; }

class InterruptedWrites : public ::testing::TestWithParam<InterruptedWrite> {};

TEST_P(InterruptedWrites, LeaveTheEarlierAnswerWhole) {
  QTemporaryDir scratch;
  const QString folder = scratch.filePath(QStringLiteral("http"));
  const QUrl url(QStringLiteral("http://127.0.0.1/entries"));
  const QByteArray before(3000, 'a'), after(200000, 'b');
  HttpCache cache(folder);
  cache.keep(url, "\"1\"", {}, before);
  ASSERT_EQ(keptBody(cache, url), before);

  // No file may grow past this: a write that tries fails, and the signal it raises ends the
  // process unless ignored.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const rlimit limit{64 * 1024, saved.rlim_max};  // the soft limit only, so that it comes back
  if (GetParam().how == Interruption::DiskFull) {
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    cache.keep(url, "\"2\"", {}, after);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, handler);
  } else {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      ::setrlimit(RLIMIT_FSIZE, &limit);
      HttpCache(folder).keep(url, "\"2\"", {}, after);
      ::_exit(0);  // not reached: the write past the limit ends the process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "died mid-write";
  }

  const std::optional<HttpCache::Kept> kept = cache.find(url);
  if (kept) {
    EXPECT_EQ(kept->entityTag, "\"1\"");
    EXPECT_EQ(keptBody(cache, url), before);
  }
  // And the next whole write takes its place.
  cache.keep(url, "\"3\"", {}, after);
  EXPECT_EQ(keptBody(cache, url), after);
}

INSTANTIATE_TEST_SUITE_P(Ways, InterruptedWrites,
                         ::testing::Values(InterruptedWrite{"DiskFull", Interruption::DiskFull},
                                           InterruptedWrite{"ProcessDies",
                                                            Interruption::ProcessDies}),
                         [](const auto& info) { return std::string(info.param.name); });

// What a writer that died left behind goes with a later write, once it is surely abandoned; a
// part that may still be being written stays.
TEST(HttpCache, ClearsPartsThatWritersLeftBehind) {
  QTemporaryDir scratch;
  const QString folder = scratch.filePath(QStringLiteral("http"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString abandoned = QDir(folder).filePath(QStringLiteral("a1b2c3.part"));
  const QString recent = QDir(folder).filePath(QStringLiteral("d4e5f6.part"));
  for (const QString& part : {abandoned, recent}) ASSERT_TRUE(testing::writeFile(part, "half"));
  QFile old(abandoned);
  ASSERT_TRUE(old.open(QIODevice::ReadWrite));
  ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-2 * 60 * 60),
                              QFileDevice::FileModificationTime));
  old.close();

  HttpCache(folder).keep(QUrl(QStringLiteral("http://127.0.0.1/entries")), "\"1\"", {}, "feed");
  EXPECT_FALSE(QFile::exists(abandoned));
  EXPECT_TRUE(QFile::exists(recent));
}

// An address with a user name or password: the cache keeps its answer apart from the same
// address with other credentials or none (one user's diary never stands in for another's), yet
// no byte of the cache folder holds the credentials, in any spelling.
struct CredentialsCase {
  const char* name;
  QString userInfo;           // as written in the address, before "@"
  QList<QByteArray> secrets;  // none of which may appear in the cache folder
};

void PrintTo(const CredentialsCase& c, std::ostream* out) { *out << c.name; }

class CredentialsInTheAddress : public HttpCacheTest,
                                public ::testing::WithParamInterface<CredentialsCase> {};

TEST_P(CredentialsInTheAddress, StayOutOfTheCache) {
  const CredentialsCase& c = GetParam();
  server_.serve(R"({"entries":[]})", {{"ETag", "\"v1\""}});
  QUrl plain(server_.url());
  const QString withCredentials =
      plain.scheme() + QStringLiteral("://") + c.userInfo + u'@' + plain.authority() + plain.path();
  ASSERT_TRUE(QUrl(withCredentials).isValid());

  EXPECT_EQ(fetch(withCredentials).body, R"({"entries":[]})");
  EXPECT_EQ(fetch(withCredentials).status, 200);
  EXPECT_EQ(server_.lastRequest().header("If-None-Match"), "\"v1\"") << "kept for its address";
  fetch(server_.url());
  EXPECT_EQ(server_.lastRequest().header("If-None-Match"), QByteArray())
      << "not handed to the address without credentials";
  const QString otherUser =
      plain.scheme() + QStringLiteral("://someone-else:other@") + plain.authority() + plain.path();
  fetch(otherUser);
  EXPECT_EQ(server_.lastRequest().header("If-None-Match"), QByteArray())
      << "not handed to other credentials";
  fetch(withCredentials);
  EXPECT_EQ(server_.lastRequest().header("If-None-Match"), "\"v1\"");

  const QByteArray everything = everyByteUnder(folder_.path());
  ASSERT_TRUE(everything.contains(plain.path().toUtf8())) << "the answers are there";
  for (const QByteArray& secret : c.secrets) {
    EXPECT_FALSE(everything.contains(secret)) << secret.toStdString();
    EXPECT_FALSE(everything.contains(secret.toBase64())) << secret.toStdString();
    EXPECT_FALSE(everything.contains(secret.toPercentEncoding())) << secret.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, CredentialsInTheAddress,
    ::testing::Values(
        CredentialsCase{"UserAndPassword",
                        QStringLiteral("quill-user-7f3a:s3cret-9c1e"),
                        {"quill-user-7f3a", "s3cret-9c1e"}},
        CredentialsCase{"UserOnly", QStringLiteral("quill-user-7f3a"), {"quill-user-7f3a"}},
        CredentialsCase{"PasswordOnly", QStringLiteral(":s3cret-9c1e"), {"s3cret-9c1e"}},
        CredentialsCase{"EscapedPassword",
                        QStringLiteral("quill-user-7f3a:p%40ss%3Aw0rd-9c1e"),
                        {"quill-user-7f3a", "p@ss:w0rd-9c1e", "p%40ss%3Aw0rd-9c1e"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The one kept answer of a cache folder.
QString onlyAnswerFile(const QString& folder) {
  const QStringList names = QDir(folder).entryList({QStringLiteral("*.answer")}, QDir::Files);
  return names.size() == 1 ? QDir(folder).filePath(names.front()) : QString();
}

// A kept answer damaged as a crash, a full disk, another program or an older build may leave it:
// whatever the damage, the answer handed on is never another feed than the server's. Damage
// that shows before asking drops the entry, and the request goes without validators; damage
// that shows only in the body (the same length, other bytes) shows when a 304 would hand the
// body on: the 304 then stays a 304, and the entry is dropped.
struct DamageCase {
  const char* name;
  // The damaged file, from the whole one and where its body starts in it.
  std::function<QByteArray(const QByteArray& file, qsizetype body)> damage;
  bool seenBeforeAsking;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class DamagedEntries : public HttpCacheTest, public ::testing::WithParamInterface<DamageCase> {};

const QByteArray kDamagedFeed = R"({"entries":[],"updated":"the server's own feed"})";

TEST_P(DamagedEntries, NeverStandForTheFeed) {
  server_.serve(kDamagedFeed, {{"ETag", "\"v1\""}});
  ASSERT_EQ(fetch(server_.url()).body, kDamagedFeed);
  const QString path = onlyAnswerFile(folder_.filePath(QStringLiteral("http")));
  ASSERT_FALSE(path.isEmpty());
  const QByteArray whole = testing::readFile(path);
  ASSERT_TRUE(whole.endsWith(kDamagedFeed));
  ASSERT_TRUE(
      testing::writeFile(path, GetParam().damage(whole, whole.size() - kDamagedFeed.size())));

  const HttpAnswer answer = fetch(server_.url());
  const bool asked = server_.lastRequest().header("If-None-Match") == "\"v1\"";
  EXPECT_EQ(asked, !GetParam().seenBeforeAsking);
  if (answer.status == 200) {
    EXPECT_EQ(answer.body, kDamagedFeed);
  } else {
    EXPECT_EQ(answer.status, 304);
    EXPECT_TRUE(asked);
  }
  // The damaged entry is gone: the next request asks for the whole feed, or revalidates what
  // the last one kept.
  const std::optional<HttpCache::Kept> kept = cache_.find(QUrl(server_.url()));
  if (kept) {
    EXPECT_EQ(HttpCache::readBody(*kept), kDamagedFeed);
  }
  EXPECT_EQ(fetch(server_.url()).body, kDamagedFeed);
}

QByteArray cutAt(const QByteArray& file, qsizetype at) { return file.left(at); }

// The file with its line `index` (0: the format) replaced by `line`.
QByteArray withLine(const QByteArray& file, int index, const QByteArray& line) {
  QList<QByteArray> lines = file.split('\n');
  lines[index] = line;
  return lines.join('\n');
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedEntries,
    ::testing::Values(
        DamageCase{"Empty", [](const QByteArray&, qsizetype) { return QByteArray(); }, true},
        DamageCase{"CutInTheHeader",
                   [](const QByteArray& file, qsizetype) { return cutAt(file, 30); }, true},
        DamageCase{"CutBeforeTheBody",
                   [](const QByteArray& file, qsizetype body) { return cutAt(file, body); }, true},
        DamageCase{"CutInTheBody",
                   [](const QByteArray& file, qsizetype body) { return cutAt(file, body + 10); },
                   true},
        DamageCase{"OneByteShort",
                   [](const QByteArray& file, qsizetype) { return file.chopped(1); }, true},
        DamageCase{"LongerThanItWas", [](const QByteArray& file, qsizetype) { return file + "}"; },
                   true},
        DamageCase{"ABodyByteChanged",
                   [](const QByteArray& file, qsizetype body) {
                     QByteArray damaged = file;
                     damaged[body + 20] = 'X';
                     return damaged;
                   },
                   false},
        DamageCase{"ZerosInPlaceOfTheBody",
                   [](const QByteArray& file, qsizetype body) {
                     return file.left(body) + QByteArray(file.size() - body, '\0');
                   },
                   false},
        // As a build before lengths and checksums wrote it.
        DamageCase{"OlderFormat",
                   [](const QByteArray& file, qsizetype body) {
                     const QList<QByteArray> lines = file.left(body).split('\n');
                     return "quillnest-http-cache 1\n" + lines[1] + '\n' + lines[2] + '\n' +
                            lines[3] + '\n' + file.mid(body);
                   },
                   true},
        DamageCase{"OtherAddress",
                   [](const QByteArray& file, qsizetype) {
                     return withLine(file, 1, "http://127.0.0.1:1/entries");
                   },
                   true},
        DamageCase{"LengthNotANumber",
                   [](const QByteArray& file, qsizetype) { return withLine(file, 4, "x 0"); },
                   true},
        DamageCase{"LengthTooLarge",
                   [](const QByteArray& file, qsizetype) {
                     return withLine(file, 4, "99999999999999999999999 00000000");
                   },
                   true},
        DamageCase{
            "LengthNegative",
            [](const QByteArray& file, qsizetype) { return withLine(file, 4, "-1 00000000"); },
            true},
        // As a build that kept whatever the server sent may have left it.
        DamageCase{"UnquotedTag",
                   [](const QByteArray& file, qsizetype) { return withLine(file, 2, "v1"); }, true},
        DamageCase{"DateEndingInAComma",
                   [](const QByteArray& file, qsizetype) {
                     return withLine(withLine(file, 2, ""), 3, "Wednesday,");
                   },
                   true},
        DamageCase{"NotACacheFile",
                   [](const QByteArray&, qsizetype) { return QByteArray("{\"entries\":[]}"); },
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// Through the session, a kept body found damaged when the server answers 304 costs one more
// request, without validators, and the refresh ends with the server's feed.
TEST_F(HttpCacheTest, TheSessionAsksAgainWhenTheKeptBodyIsDamaged) {
  server_.serve(kDamagedFeed, {{"ETag", "\"v1\""}});
  HttpSession session;
  session.useCache(&cache_);
  const auto get = [&] {
    const auto result =
        testing::runToEnd(session.get(QUrl(server_.url()), std::chrono::seconds(10)));
    const auto* answer = result ? std::get_if<HttpAnswer>(&*result) : nullptr;
    return answer ? *answer : HttpAnswer{};
  };
  ASSERT_EQ(get().body, kDamagedFeed);
  session.waitUntilKept();
  const QString path = onlyAnswerFile(folder_.filePath(QStringLiteral("http")));
  QByteArray file = testing::readFile(path);
  file[file.size() - 5] = 'X';
  ASSERT_TRUE(testing::writeFile(path, file));

  const std::size_t before = server_.requests().size();
  const HttpAnswer answer = get();
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, kDamagedFeed);
  ASSERT_EQ(server_.requests().size(), before + 2);
  EXPECT_EQ(server_.requests()[before].header("If-None-Match"), "\"v1\"");
  EXPECT_EQ(server_.requests()[before + 1].header("If-None-Match"), QByteArray());
  EXPECT_EQ(server_.notModified(), 1);
}

// Validators not of their own form are neither kept nor sent: the answer is used, and the next
// request asks without them. A well-formed one beside them still counts.
struct MalformedValidator {
  const char* name;
  Headers headers;
  QByteArray sentTag;   // If-None-Match of the second request
  QByteArray sentDate;  // If-Modified-Since of the second request
};

void PrintTo(const MalformedValidator& c, std::ostream* out) { *out << c.name; }

class MalformedValidators : public HttpCacheTest,
                            public ::testing::WithParamInterface<MalformedValidator> {};

TEST_P(MalformedValidators, AreNeitherKeptNorSent) {
  const MalformedValidator& c = GetParam();
  LocalHttpServer server([&](const ServedRequest&) {
    ScriptedReply reply = ScriptedReply::ok(kDamagedFeed);
    for (const auto& [name, value] : c.headers) reply.addHeader(name, value);
    return reply;
  });
  HttpSession session;
  session.useCache(&cache_);
  const QUrl url(server.url(QStringLiteral("/entries")));
  for (int ask = 0; ask < 2; ++ask) {
    const auto result = testing::runToEnd(session.get(url, std::chrono::seconds(10)));
    ASSERT_TRUE(result);
    ASSERT_TRUE(std::holds_alternative<HttpAnswer>(*result));
    EXPECT_EQ(std::get<HttpAnswer>(*result).body, kDamagedFeed);
  }
  EXPECT_EQ(server.requests().back().header("If-None-Match"), c.sentTag);
  EXPECT_EQ(server.requests().back().header("If-Modified-Since"), c.sentDate);
}

INSTANTIATE_TEST_SUITE_P(
    Validators, MalformedValidators,
    ::testing::Values(
        // A comma as its last byte: Qt 6.4's date parser reads past its end.
        MalformedValidator{"DateEndingInAComma", {{"Last-Modified", "Wednesday,"}}, {}, {}},
        MalformedValidator{
            "DateOfAnotherWeekday", {{"Last-Modified", "Mon, 16 Dec 2026 10:00:00 GMT"}}, {}, {}},
        MalformedValidator{
            "DateWithoutItsZone", {{"Last-Modified", "Wed, 16 Dec 2026 10:00:00"}}, {}, {}},
        MalformedValidator{"UnquotedTag", {{"ETag", "v1"}}, {}, {}},
        MalformedValidator{"TagWithASpace", {{"ETag", "\"v 1\""}}, {}, {}},
        MalformedValidator{"GoodTagBesideABadDate",
                           {{"ETag", "W/\"v1\""}, {"Last-Modified", "Wednesday,"}},
                           "W/\"v1\"",
                           {}},
        MalformedValidator{"GoodDatesOfEachForm",
                           {{"Last-Modified", "Sunday, 06-Nov-94 08:49:37 GMT"}},
                           {},
                           "Sunday, 06-Nov-94 08:49:37 GMT"},
        MalformedValidator{"AsctimeDate",
                           {{"Last-Modified", "Sun Nov  6 08:49:37 1994"}},
                           {},
                           "Sun Nov  6 08:49:37 1994"}),
    [](const auto& info) { return std::string(info.param.name); });

// Answers that did not arrive whole, through the session: each fails, and none is kept, so the
// next request goes without validators and never gets a 304 for a cut body.
struct CutAnswer {
  const char* name;
  QByteArray raw;  // the whole answer as sent; the connection is closed after it
};

void PrintTo(const CutAnswer& c, std::ostream* out) { *out << c.name; }

class CutAnswers : public ::testing::TestWithParam<CutAnswer> {};

const QByteArray kWholeFeed = R"({"entries":[],"updated":"whole"})";

TEST_P(CutAnswers, AreNeverKept) {
  LocalHttpServer server([&](const ServedRequest&) {
    ScriptedReply reply;
    reply.raw = GetParam().raw;
    return reply;
  });
  QTemporaryDir folder;
  HttpCache cache(folder.filePath(QStringLiteral("http")));
  HttpSession session;
  session.useCache(&cache);
  const QUrl url(server.url(QStringLiteral("/entries")));
  for (int ask = 0; ask < 2; ++ask) {
    const auto result = testing::runToEnd(session.get(url, std::chrono::seconds(10)));
    ASSERT_TRUE(result);
    const auto* failure = std::get_if<TransportFailure>(&*result);
    ASSERT_NE(failure, nullptr) << std::get<HttpAnswer>(*result).body.toStdString();
    EXPECT_EQ(failure->kind, TransportFailure::Kind::ConnectionLost);
    EXPECT_FALSE(cache.find(url));
  }
  EXPECT_EQ(server.requests().back().header("If-None-Match"), QByteArray());
}

QByteArray cutHead(const QByteArray& encoding, qsizetype announced) {
  QByteArray head =
      "HTTP/1.1 200 OK\r\nETag: \"cut\"\r\nContent-Length: " + QByteArray::number(announced) +
      "\r\n";
  if (!encoding.isEmpty()) head += "Content-Encoding: " + encoding + "\r\n";
  return head + "\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, CutAnswers,
    ::testing::Values(
        CutAnswer{"ShorterThanAnnounced", cutHead({}, kWholeFeed.size() + 1000) + kWholeFeed},
        CutAnswer{"GzipWithoutItsEnd",
                  cutHead("gzip", gzipped(kWholeFeed).size()) + gzipped(kWholeFeed).chopped(8)},
        CutAnswer{"GzipCutInTheMiddle",
                  cutHead("gzip", gzipped(kWholeFeed).size()) + gzipped(kWholeFeed).left(12)},
        CutAnswer{"DeflateWithoutItsEnd", cutHead("deflate", qCompress(kWholeFeed).size() - 4) +
                                              qCompress(kWholeFeed).mid(4).chopped(4)}),
    [](const auto& info) { return std::string(info.param.name); });

// A chunked answer's end is only Qt's word, which takes a close of the connection for it (under
// load even in the middle of a chunk): such an answer is used, but not kept.
TEST(HttpCache, KeepsNoAnswerWhoseEndOnlyTheCloseMarks) {
  const QByteArray chunked = "HTTP/1.1 200 OK\r\nETag: \"c\"\r\nTransfer-Encoding: chunked\r\n\r\n";
  const QByteArray answers[] = {
      chunked + "e\r\n" + R"({"entries":[]})" + "\r\n0\r\n\r\n",
      chunked + "20\r\n" + R"({"entries":[]})",  // cut in its chunk
      "HTTP/1.1 200 OK\r\nETag: \"c\"\r\nConnection: close\r\n\r\n" +
          QByteArray(R"({"entries":[]})"),
  };
  for (const QByteArray& raw : answers) {
    LocalHttpServer server([&](const ServedRequest&) {
      ScriptedReply reply;
      reply.raw = raw;
      return reply;
    });
    QTemporaryDir folder;
    HttpCache cache(folder.filePath(QStringLiteral("http")));
    HttpSession session;
    session.useCache(&cache);
    const QUrl url(server.url(QStringLiteral("/entries")));
    ASSERT_TRUE(testing::runToEnd(session.get(url, std::chrono::seconds(10))));
    EXPECT_FALSE(cache.find(url)) << raw.toStdString();
  }
}

// A 304 that names another answer than the one kept is not taken for it: the session asks once
// more, without validators, and gets the server's feed.
TEST_F(HttpCacheTest, A304ForAnotherAnswerDoesNotStandForTheKeptOne) {
  const QByteArray feed = R"({"entries":[],"updated":"v2"})";
  bool changed = false;
  LocalHttpServer server([&](const ServedRequest& request) {
    if (!changed) return ScriptedReply::ok(kDamagedFeed).addHeader("ETag", "\"v1\"");
    if (!request.header("If-None-Match").isEmpty()) {
      return ScriptedReply::withStatus(304).addHeader("ETag", "\"v2\"");
    }
    return ScriptedReply::ok(feed).addHeader("ETag", "\"v2\"");
  });
  HttpSession session;
  session.useCache(&cache_);
  const QUrl url(server.url(QStringLiteral("/entries")));
  const auto get = [&] {
    const auto result = testing::runToEnd(session.get(url, std::chrono::seconds(10)));
    const auto* answer = result ? std::get_if<HttpAnswer>(&*result) : nullptr;
    return answer ? *answer : HttpAnswer{};
  };
  ASSERT_EQ(get().body, kDamagedFeed);
  changed = true;
  const HttpAnswer answer = get();
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, feed);
  ASSERT_EQ(server.requestCount(), 3);
  EXPECT_EQ(server.requests()[1].header("If-None-Match"), "\"v1\"");
  EXPECT_EQ(server.requests()[2].header("If-None-Match"), QByteArray());
  // A weak tag for the kept one is the same answer.
  server.setHandler([&](const ServedRequest&) {
    return ScriptedReply::withStatus(304).addHeader("ETag", "W/\"v2\"");
  });
  EXPECT_EQ(get().body, feed);
}

// A length line that claims more than the cache ever keeps is refused before anything is read:
// a sparse file of that length costs nothing to make, and would be read whole on a 304.
TEST(HttpCache, RefusesAKeptLengthPastItsBound) {
  QTemporaryDir folder;
  HttpCache cache(folder.path(), 4000);
  const QUrl url(QStringLiteral("http://127.0.0.1/entries"));
  cache.keep(url, "\"1\"", {}, QByteArray(1000, 'a'));
  const QString path = onlyAnswerFile(folder.path());
  ASSERT_FALSE(path.isEmpty());
  QList<QByteArray> lines = testing::readFile(path).left(200).split('\n');
  const qint64 claimed = 10'000'000'000;  // 10 GB
  const QByteArray head =
      lines.mid(0, 4).join('\n') + '\n' + QByteArray::number(claimed) + " 00000000\n";
  ASSERT_TRUE(testing::writeFile(path, head));
  QFile sparse(path);
  ASSERT_TRUE(sparse.resize(head.size() + claimed));
  EXPECT_FALSE(cache.find(url));
  EXPECT_FALSE(QFile::exists(path));
}

// A symbolic link planted in the cache folder's place: nothing is written through it, its target
// keeps its mode, and the cache works without files.
TEST(HttpCache, DoesNotGoThroughALinkInItsFolderPlace) {
  QTemporaryDir scratch;
  const QString target = scratch.filePath(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QDir().mkpath(target));
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0755), 0);
  const QString folder = scratch.filePath(QStringLiteral("http"));
  ASSERT_TRUE(QFile::link(target, folder));
  HttpCache cache(folder);
  const QUrl url(QStringLiteral("http://127.0.0.1/entries"));
  cache.keep(url, "\"1\"", {}, "feed");
  EXPECT_EQ(modeOf(target), "755");
  EXPECT_TRUE(QDir(target).isEmpty());
  EXPECT_FALSE(cache.find(url));
}

TEST(HttpCache, StaysWithinItsBound) {
  QTemporaryDir folder;
  HttpCache cache(folder.path(), 3000);
  const QUrl first(QStringLiteral("http://127.0.0.1/a")),
      second(QStringLiteral("http://127.0.0.1/b"));
  cache.keep(first, "\"1\"", {}, QByteArray(1200, 'a'));
  cache.keep(second, "\"2\"", {}, QByteArray(1200, 'b'));
  EXPECT_TRUE(cache.find(first) && cache.find(second));
  cache.keep(QUrl(QStringLiteral("http://127.0.0.1/c")), "\"3\"", {}, QByteArray(1200, 'c'));
  qint64 total = 0;
  for (const QFileInfo& file : QDir(folder.path()).entryInfoList(QDir::Files)) total += file.size();
  EXPECT_LE(total, 3000);
  EXPECT_TRUE(cache.find(QUrl(QStringLiteral("http://127.0.0.1/c"))));  // the newest stays
  cache.keep(second, "\"4\"", {}, QByteArray(4000, 'b'));  // larger than the bound: not kept
  EXPECT_FALSE(cache.find(second));

  // A damaged file is no kept answer.
  const QUrl third(QStringLiteral("http://127.0.0.1/c"));
  for (const QString& name : QDir(folder.path()).entryList(QDir::Files)) {
    QFile damaged(QDir(folder.path()).filePath(name));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("quillnest-http-cache 1\nhttp://127.0.0.1/c");
  }
  EXPECT_FALSE(cache.find(third));

  HttpCache nowhere{QString()};
  nowhere.keep(first, "\"1\"", {}, "x");
  EXPECT_FALSE(nowhere.find(first));
}

}  // namespace
}  // namespace quillnest
