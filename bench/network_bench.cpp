// A whole refresh of a feed over loopback, against a plain download of the same address by a
// QNetworkAccessManager on the main thread, its body read whole and nothing more (the transfer
// floor: what any Qt client pays for the same bytes), and what the HTTP cache saves: the bytes
// that the first and the second refresh of an unchanged feed bring over the wire.
//
//   quillnest-bench-network --feed FILE --server PROGRAM [--repetitions N] [--no-gzip]
//                           [--shared-session]
//
// PROGRAM is quillnest-bench-server. Prints one JSON object with the medians.
//
// --shared-session: the refreshes go through the app's own session, HttpSession::shared(), with
// the HTTP cache it always has (in a scratch cache folder, named as the app names it), from a
// store made as the app makes it; the feed changes before every answer, so that every refresh
// brings the body and the cache keeps it again, as when a feed has changed since the last
// refresh.

#include "bench/measuring.h"
#include "harness/scratch_environment.h"
#include "platform/network/http_cache.h"
#include "platform/network/http_session.h"
#include "platform/settings/user_defaults.h"
#include "store/diary_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace quillnest::bench {
namespace {

using namespace std::chrono_literals;

// The floor: one GET of `url`, its body read whole and nothing more; its time in ms, or -1.
double plainDownload(QNetworkAccessManager& manager, const QUrl& url) {
  QElapsedTimer clock;
  clock.start();
  QNetworkReply* reply = manager.get(QNetworkRequest(url));
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (!reply->isFinished()) loop.exec();
  const QByteArray body = reply->readAll();
  const double elapsed = clock.nsecsElapsed() / 1e6;
  reply->deleteLater();
  return body.isEmpty() ? -1.0 : elapsed;
}

// One whole refresh of `store`, in milliseconds, or -1 when it failed (said on standard error).
double timedRefresh(DiaryStore& store) {
  QEventLoop loop;
  // The refresh's last step clears `loading`.
  QObject::connect(&store, &DiaryStore::loadingChanged, &loop, [&] {
    if (!store.loading()) loop.quit();
  });
  QElapsedTimer clock;
  clock.start();
  TaskHandle task = store.refresh().start();
  if (!task->isFinished()) loop.exec();
  const double elapsed = clock.nsecsElapsed() / 1e6;
  if (store.error()) {
    std::fprintf(stderr, "quillnest-bench-network: %s\n", store.error()->toUtf8().constData());
    return -1.0;
  }
  return elapsed;
}

int run(const char* feedPath, const QString& serverProgram, int repetitions, bool gzip) {
  QStringList arguments = {QStringLiteral("--feed"), QString::fromLocal8Bit(feedPath)};
  if (!gzip) arguments << QStringLiteral("--no-gzip");
  ServerProcess server(serverProgram, arguments);
  const QString base = server.base();
  if (base.isEmpty()) {
    std::fprintf(stderr, "quillnest-bench-network: the server did not start\n");
    return 1;
  }
  const QUrl url(base + QStringLiteral("/entries"));
  ServedAnswers served(server.process());

  const auto apiBase = [base] { return base; };
  HttpSession session;
  DiaryStore store(DiaryStore::Dependencies{&session, apiBase, 60s});

  QNetworkAccessManager plain;
  const auto download = [&] { return plainDownload(plain, url); };
  const auto refresh = timedRefresh;

  // A first round warms the connection and the allocator.
  if (download() < 0 || refresh(store) < 0) return 1;
  std::vector<double> downloads, refreshes;
  for (int i = 0; i < repetitions; ++i) {
    downloads.push_back(download());
    refreshes.push_back(refresh(store));
    if (downloads.back() < 0 || refreshes.back() < 0) return 1;
  }
  const std::size_t entries = store.entries().size();
  served.takeNew();

  // The cache: a first refresh brings the feed and keeps it, a second one revalidates it, by a
  // session with a cache of its own, as the app's shared session has.
  QTemporaryDir cacheFolder;
  HttpCache cache(cacheFolder.path());
  HttpSession cachedSession;
  cachedSession.useCache(&cache);
  DiaryStore cachedStore(DiaryStore::Dependencies{&cachedSession, apiBase, 60s});
  const auto cachedRefresh = [&] {
    const double elapsed = refresh(cachedStore);
    return cachedStore.entries().size() == entries ? elapsed : -1.0;
  };
  const double first = cachedRefresh();
  const auto firstAnswers = served.takeNew();
  const double second = cachedRefresh();
  const auto secondAnswers = served.takeNew();
  if (first < 0 || second < 0 || firstAnswers.size() != 1 || secondAnswers.size() != 1) {
    std::fprintf(stderr, "quillnest-bench-network: the cached refreshes went wrong\n");
    return 1;
  }

  std::printf(
      "{\"gzip\": %s, \"entries\": %zu, \"downloadMs\": %.3f, \"refreshMs\": %.3f, "
      "\"firstCachedRefreshMs\": %.3f, \"firstStatus\": %d, \"firstBodyBytes\": %lld, "
      "\"secondCachedRefreshMs\": %.3f, \"secondStatus\": %d, \"secondBodyBytes\": %lld}\n",
      gzip ? "true" : "false", entries, median(downloads), median(refreshes), first,
      firstAnswers[0].first, firstAnswers[0].second, second, secondAnswers[0].first,
      secondAnswers[0].second);
  return 0;
}

int runShared(const char* feedPath, const QString& serverProgram, int repetitions, bool gzip,
              const QString& cacheHome) {
  QStringList arguments = {QStringLiteral("--feed"), QString::fromLocal8Bit(feedPath),
                           QStringLiteral("--changing")};
  if (!gzip) arguments << QStringLiteral("--no-gzip");
  ServerProcess server(serverProgram, arguments);
  const QString base = server.base();
  if (base.isEmpty()) {
    std::fprintf(stderr, "quillnest-bench-network: the server did not start\n");
    return 1;
  }
  const QUrl url(base + QStringLiteral("/entries"));
  ServedAnswers served(server.process());
  // The app's store, but for the address: the shared session and its cache.
  DiaryStore store(DiaryStore::Dependencies{nullptr, [base] { return base; }});

  QNetworkAccessManager plain;
  const auto download = [&] { return plainDownload(plain, url); };
  // The session keeps the answer after it has handed it on: the write is waited for, and
  // timed, before the download that follows, which would otherwise share the machine with it.
  std::vector<double> keptAfter;
  const auto refresh = [&store, &keptAfter] {
    const double elapsed = timedRefresh(store);
    QElapsedTimer clock;
    clock.start();
    HttpSession::shared().waitUntilKept();
    keptAfter.push_back(clock.nsecsElapsed() / 1e6);
    return elapsed;
  };

  if (download() < 0 || refresh() < 0) return 1;
  std::vector<double> downloads, refreshes;
  keptAfter.clear();
  for (int i = 0; i < repetitions; ++i) {
    downloads.push_back(download());
    refreshes.push_back(refresh());
    if (downloads.back() < 0 || refreshes.back() < 0) return 1;
  }
  // Every answer was a whole body, and the cache is where the app keeps it.
  for (const auto& [status, bytes] : served.takeNew()) {
    if (status != 200) {
      std::fprintf(stderr, "quillnest-bench-network: an answer was %d, not 200\n", status);
      return 1;
    }
  }
  qint64 kept = 0;
  QDirIterator files(cacheHome, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) kept += QFileInfo(files.next()).size();
  if (kept == 0) {
    std::fprintf(stderr, "quillnest-bench-network: the shared session kept nothing\n");
    return 1;
  }

  std::printf(
      "{\"gzip\": %s, \"entries\": %zu, \"downloadMs\": %.3f, \"refreshMs\": %.3f, "
      "\"keptAfterMs\": %.3f, \"cacheBytes\": %lld}\n",
      gzip ? "true" : "false", store.entries().size(), median(downloads), median(refreshes),
      median(keptAfter), static_cast<long long>(kept));
  return 0;
}

}  // namespace
}  // namespace quillnest::bench

int main(int argc, char** argv) {
  bool shared = false;
  for (int i = 1; i < argc; ++i) shared = shared || std::strcmp(argv[i], "--shared-session") == 0;
  // The shared session keeps its cache in the user's cache folder, read once Qt has started.
  QTemporaryDir scratch;
  if (shared) quillnest::useScratchEnvironment(scratch.path());
  QCoreApplication app(argc, argv);
  app.setOrganizationName(QString::fromUtf16(quillnest::kAppName));
  app.setApplicationName(QString::fromUtf16(quillnest::kAppName));
  const char* feedPath = nullptr;
  const char* serverProgram = nullptr;
  int repetitions = 5;
  bool gzip = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--feed") == 0 && i + 1 < argc)
      feedPath = argv[++i];
    else if (std::strcmp(argv[i], "--server") == 0 && i + 1 < argc)
      serverProgram = argv[++i];
    else if (std::strcmp(argv[i], "--repetitions") == 0 && i + 1 < argc)
      repetitions = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--no-gzip") == 0)
      gzip = false;
  }
  if (!feedPath || !serverProgram || repetitions < 1) {
    std::fprintf(stderr,
                 "Usage: quillnest-bench-network --feed FILE --server PROGRAM [--repetitions N] "
                 "[--no-gzip] [--shared-session]\n");
    return 2;
  }
  if (shared) {
    return quillnest::bench::runShared(feedPath, QString::fromLocal8Bit(serverProgram), repetitions,
                                       gzip, scratch.path() + QStringLiteral("/cache"));
  }
  return quillnest::bench::run(feedPath, QString::fromLocal8Bit(serverProgram), repetitions, gzip);
}
