// A whole refresh of a feed over loopback, against a plain download of the same address by a
// QNetworkAccessManager of its own (the transfer floor), and what the HTTP cache saves: the bytes
// that the first and the second refresh of an unchanged feed bring over the wire.
//
//   quillnest-bench-network --feed FILE --server PROGRAM [--repetitions N] [--no-gzip]
//
// PROGRAM is quillnest-bench-server. Prints one JSON object with the medians.

#include "bench/measuring.h"
#include "platform/http_cache.h"
#include "platform/http_session.h"
#include "store/diary_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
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

// The answers that the server reports, one "<status> <body bytes>" line each.
class ServedAnswers {
 public:
  explicit ServedAnswers(QProcess& server) : server_(server) {}
  // Status and body bytes of the answers since the last call.
  std::vector<std::pair<int, long long>> takeNew() {
    server_.waitForReadyRead(50);
    std::vector<std::pair<int, long long>> answers;
    while (server_.canReadLine()) {
      int status = 0;
      long long bytes = 0;
      if (std::sscanf(server_.readLine().constData(), "%d %lld", &status, &bytes) == 2) {
        answers.emplace_back(status, bytes);
      }
    }
    return answers;
  }

 private:
  QProcess& server_;
};

int run(const char* feedPath, const QString& serverProgram, int repetitions, bool gzip) {
  QProcess server;
  QStringList arguments = {QStringLiteral("--feed"), QString::fromLocal8Bit(feedPath)};
  if (!gzip) arguments << QStringLiteral("--no-gzip");
  const QString base = startServer(server, serverProgram, arguments);
  if (base.isEmpty()) {
    std::fprintf(stderr, "quillnest-bench-network: the server did not start\n");
    return 1;
  }
  const QUrl url(base + QStringLiteral("/entries"));
  ServedAnswers served(server);

  const auto apiBase = [base] { return base; };
  HttpSession session;
  DiaryStore store(DiaryStore::Dependencies{&session, apiBase, 60s});

  QElapsedTimer clock;
  // The floor: the same request by a plain manager, its body read and nothing more. The
  // session's own manager lives on the network thread, out of reach.
  QNetworkAccessManager plain;
  const auto download = [&] {
    clock.start();
    QNetworkReply* reply = plain.get(QNetworkRequest(url));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    const QByteArray body = reply->readAll();
    const double elapsed = clock.nsecsElapsed() / 1e6;
    reply->deleteLater();
    return body.isEmpty() ? -1.0 : elapsed;
  };
  const auto refresh = [&](DiaryStore& target) {
    QEventLoop loop;
    // The refresh's last step clears `loading`.
    QObject::connect(&target, &DiaryStore::loadingChanged, &loop, [&] {
      if (!target.loading()) loop.quit();
    });
    clock.start();
    TaskHandle task = target.refresh().start();
    if (!task->isFinished()) loop.exec();
    const double elapsed = clock.nsecsElapsed() / 1e6;
    if (target.error()) {
      std::fprintf(stderr, "quillnest-bench-network: %s\n", target.error()->toUtf8().constData());
      return -1.0;
    }
    return elapsed;
  };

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
  server.terminate();
  server.waitForFinished(5000);
  return 0;
}

}  // namespace
}  // namespace quillnest::bench

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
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
                 "[--no-gzip]\n");
    return 2;
  }
  return quillnest::bench::run(feedPath, QString::fromLocal8Bit(serverProgram), repetitions, gzip);
}
