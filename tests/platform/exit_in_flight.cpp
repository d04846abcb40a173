// A program whose application ends while a request of the shared session is in flight, for
// the platform tests: "waiting" ends it while the server holds the request unanswered,
// "mid-body" while a large gzip body comes in. It exits with 0 when the process then runs on as
// many threads as before the application was made, and says on its error output what went
// wrong otherwise.

#include "platform/http_session.h"
#include "tests/harness/local_http_server.h"
#include "tests/harness/scratch_environment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstring>

namespace {

using namespace quillnest;

int threadCount() {
  return static_cast<int>(
      QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The gzip form of a body that never ends: one header, then deflate blocks of spaces that the
// client inflates as they come. A stored (uncompressed) block of 64 KB: header byte, length and
// its complement.
QByteArray storedBlock() {
  QByteArray block;
  const quint16 length = 0xffff;
  block += char(0);  // not the last block, stored
  block += char(length & 0xff);
  block += char(length >> 8);
  block += char(~length & 0xff);
  block += char((~length >> 8) & 0xff);
  return block + QByteArray(length, ' ');
}

}  // namespace

int main(int argc, char** argv) {
  const bool midBody = argc > 1 && std::strcmp(argv[1], "mid-body") == 0;
  QTemporaryDir home;
  if (!home.isValid()) return 2;
  useScratchEnvironment(home.path());
  const int before = threadCount();
  {
    QCoreApplication app(argc, argv);
    LocalHttpServer server([&](const ServedRequest&) {
      if (!midBody) {
        app.quit();
        return ScriptedReply::silence();
      }
      const QByteArray head =
          "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nConnection: close\r\n\r\n" +
          QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
      return ScriptedReply::streamed(head, qint64(1) << 40,
                                     [&, block = storedBlock()](qint64 index) {
                                       // Well past what the server's queue holds: the client is
                                       // taking the body in.
                                       if (index == 200) app.quit();
                                       return block;
                                     });
    });
    const TaskHandle request =
        HttpSession::shared()
            .get(QUrl(server.url(QStringLiteral("/entries"))), std::chrono::seconds(20))
            .start();
    app.exec();
    if (request->isFinished()) {
      std::fprintf(stderr, "the request ended before the application did\n");
      return 1;
    }
  }
  // Qt's threads are detached: one that has ended, as wait() tells, may still be in its last
  // steps for a moment. A thread that runs on stays.
  const QDeadlineTimer settled(5000);
  int after = threadCount();
  while (after > before && !settled.hasExpired()) {
    QThread::msleep(1);
    after = threadCount();
  }
  if (after > before) {
    std::fprintf(stderr, "%d threads ran on after the application, %d before it\n", after, before);
    return 1;
  }
  return 0;
}
