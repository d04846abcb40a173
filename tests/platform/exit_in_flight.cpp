// A program whose application ends while a request of the shared session is in flight, for
// the platform tests: "waiting" ends it while the server holds the request unanswered,
// "mid-body" while a large gzip body comes in. It exits with 0 when the request's task has run
// to its end with the application and no thread that Qt started runs on after the application
// object, and says on its error output what went wrong otherwise.

#include "harness/local_http_server.h"
#include "harness/scratch_environment.h"
#include "platform/network/http_session.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstring>

namespace {

using namespace quillnest;

QByteArray nameAt(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// The threads that Qt started: it names each after its QThread ("QThread" at least), while the
// process's own threads, and those a sanitizer starts, keep the program's name.
int qtThreads() {
  const QByteArray program = nameAt(QStringLiteral("/proc/self/comm"));
  int count = 0;
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QByteArray name = nameAt(tasks.filePath(task + QStringLiteral("/comm")));
    if (!name.isEmpty() && name != program) ++count;
  }
  return count;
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
  TaskHandle finished;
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
    finished = request;
  }
  // As when its task is cancelled: the task waiting on the request ran to its end.
  if (!finished->isFinished()) {
    std::fprintf(stderr, "the request's task did not end with the application\n");
    return 1;
  }
  // Qt's threads are detached: one that has ended, as wait() tells, may still be in its last
  // steps for a moment. A thread that runs on stays.
  const QDeadlineTimer settled(5000);
  int left = qtThreads();
  while (left > 0 && !settled.hasExpired()) {
    QThread::msleep(1);
    left = qtThreads();
  }
  if (left > 0) {
    std::fprintf(stderr, "%d of Qt's threads ran on after the application\n", left);
    return 1;
  }
  return 0;
}
