// A program whose session still keeps an answer it has handed on when the program ends, for the
// platform tests. Its cache first holds an earlier answer for the address; the session's write
// of the new one is held back until the answer has come, which the program then says on its
// output ("handed on <bytes> <address>"), and let go:
//   dies    the process dies in the middle of the write, which goes past the size of file the
//           process may write;
//   quits   the application ends with the write still to come, from a session that, like the
//           shared one, is never destroyed;
//   closes  the session is destroyed with the write still to come, and its cache after it.
// The test then reads the cache folder.
//
//   quillnest_exit_while_keeping <dies|quits|closes> <cache folder>

#include "harness/feed_generator.h"
#include "harness/held_cache.h"
#include "harness/local_http_server.h"
#include "harness/scratch_environment.h"
#include "platform/network/http_session.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace {

using namespace quillnest;
using namespace std::chrono_literals;

// Never destroyed but in "closes": what the application's end finds still at work.
HeldCache* cache = nullptr;
HttpSession* lasting = nullptr;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const QByteArray mode = argv[1];
  if (mode != "dies" && mode != "quits" && mode != "closes") return 2;
  QTemporaryDir home;
  if (!home.isValid()) return 2;
  useScratchEnvironment(home.path());
  const QString folder = QString::fromLocal8Bit(argv[2]);
  cache = new HeldCache(folder);
  std::thread letGo;
  int status = 0;
  {
    QCoreApplication app(argc, argv);
    const QByteArray feed = QByteArray::fromStdString(generateFeed(2000));
    LocalHttpServer server(
        [&](const ServedRequest&) { return ScriptedReply::ok(feed).addHeader("ETag", "\"2\""); });
    const QUrl url(server.url(QStringLiteral("/entries")));
    HttpCache(folder).keep(url, "\"1\"", {}, R"({"entries":[],"updated":"earlier"})");

    auto own = mode == "closes" ? std::make_unique<HttpSession>() : nullptr;
    if (!own) lasting = new HttpSession();
    HttpSession& session = own ? *own : *lasting;
    session.useCache(cache);
    const auto fetch = [&]() -> Task<void> {
      const HttpResult result = co_await session.get(url, 20s);
      const auto* answer = std::get_if<HttpAnswer>(&result);
      if (!answer || answer->status != 200) {
        std::fprintf(stderr, "no answer\n");
        status = 1;
        app.quit();
        co_return;
      }
      std::printf("handed on %lld %s\n", static_cast<long long>(answer->body.size()),
                  url.toEncoded().constData());
      std::fflush(stdout);
      if (mode == "dies") {
        const rlimit noCore{0, 0}, smallFiles{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &smallFiles);
        cache->letThrough(1);
        QTimer::singleShot(20s, [&] {
          std::fprintf(stderr, "the write did not end the process\n");
          status = 1;
          app.quit();
        });
        co_return;
      }
      // Let go once the session's end, or the application's, waits for it.
      letGo = std::thread([] {
        std::this_thread::sleep_for(100ms);
        cache->letThrough(1);
      });
      if (own) {
        own.reset();
        letGo.join();
        delete cache;
      }
      app.quit();
    };
    const TaskHandle task = fetch().start();
    app.exec();
  }
  if (letGo.joinable()) letGo.join();
  return status;
}
