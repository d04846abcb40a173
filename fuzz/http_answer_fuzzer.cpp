// libFuzzer target: whatever a server sends back. The input is a raw HTTP answer (status line,
// headers, body), which a server on 127.0.0.1 sends in pieces of sizes the input chooses and
// then ends the connection, to the real session with the real cache, twice: once with nothing
// kept, once with what the first request kept. Promises beyond "no crash":
// - every request ends once, as an answer or as a failure with a one-line Chinese description;
// - an answer the first request hands on with status 200 comes of a status line of 200; when
//   that answer is plain (no encoding, no chunks) and has one Content-Length, its body is
//   exactly that many bytes, the ones after the head;
// - an answer is kept only when the request that kept it ended with that very 200 answer, and
//   a plain one only when it came with its length;
// - a kept body handed on for a 304 is the kept one, byte for byte.
// No request leaves the machine: the session's proxy is the same server, so that a
// redirection anywhere comes back to it (and to https it cannot tunnel).

#include "platform/network/http_cache.h"
#include "platform/network/http_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

using namespace quillnest;

[[noreturn]] void broken(const char* promise) {
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

// Sends the first answer to the first request that comes and the second to every later one,
// in pieces, then ends the connection: with a close, or, when `reset` is set, with a reset.
class AnsweringServer {
 public:
  AnsweringServer() {
    if (!server_.listen(QHostAddress::LocalHost, 0)) broken("a local port to listen on");
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) serve(socket);
    });
  }
  quint16 port() const { return server_.serverPort(); }
  void script(QByteArray first, QByteArray later, int pieceSize, bool reset) {
    answers_[0] = std::move(first);
    answers_[1] = std::move(later);
    pieceSize_ = pieceSize;
    reset_ = reset;
    served_ = 0;
  }
  // How many requests have been answered since the script was given.
  int served() const { return served_; }

 private:
  void serve(QTcpSocket* socket) {
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto head = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
      if (head->contains("\r\n\r\n")) {
        socket->readAll();
        return;
      }
      *head += socket->readAll();
      if (!head->contains("\r\n\r\n")) return;
      const QByteArray& answer = answers_[served_ == 0 ? 0 : 1];
      ++served_;
      sendFrom(socket, answer, 0);
    });
  }
  void sendFrom(QPointer<QTcpSocket> socket, const QByteArray& answer, qsizetype at) {
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) return;
    if (at >= answer.size()) {
      if (reset_) {
        socket->abort();
      } else {
        socket->disconnectFromHost();
      }
      return;
    }
    socket->write(answer.mid(at, pieceSize_));
    socket->flush();
    // Each piece on its own, from the event loop: the session reads on another thread.
    QTimer::singleShot(0, socket,
                       [this, socket, answer, at] { sendFrom(socket, answer, at + pieceSize_); });
  }

  QTcpServer server_;
  QByteArray answers_[2];
  int pieceSize_ = 1;
  bool reset_ = false;
  int served_ = 0;
};

struct World {
  int argc = 1;
  char name[19] = "http_answer_fuzzer";
  char* argv[2] = {name, nullptr};
  QCoreApplication app{argc, argv};
  AnsweringServer server;
  QTemporaryDir scratch{QDir::tempPath() + QStringLiteral("/http-answer-XXXXXX")};
  // A small cap, so that a body past it, or a bomb, ends soon.
  HttpSession session{64 * 1024};
  World() {
    if (!scratch.isValid()) broken("a scratch folder");
    session.setProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server.port()));
  }
};

World& world() {
  static World* const made = new World;  // never destroyed: Qt's own end would race the fuzzer's
  return *made;
}

// Runs one request to its end, and counts its ends.
HttpResult fetch(HttpSession& session, const QUrl& url) {
  int ends = 0;
  std::optional<HttpResult> result;
  auto run = [](Task<HttpResult> request, std::optional<HttpResult>& out,
                int& count) -> Task<void> {
    out.emplace(co_await std::move(request));
    ++count;
  };
  TaskHandle handle = run(session.get(url, std::chrono::milliseconds(300)), result, ends).start();
  if (!handle->isFinished()) {
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    handle->whenFinished([&loop] { loop.quit(); });
    limit.start(std::chrono::seconds(20));
    loop.exec();
  }
  if (!result) broken("a request ends");
  if (ends != 1) broken("a request ends once");
  if (const auto* failure = std::get_if<TransportFailure>(&*result)) {
    const QString& text = failure->description;
    if (text.isEmpty()) broken("a failure has a description");
    if (text.contains(u'\n') || text.contains(u'\r')) broken("a failure's description is one line");
    if (text.front().unicode() < 0x4E00) broken("a failure's description is Chinese");
  }
  return std::move(*result);
}

// What the answer's own bytes say, read as plainly as the grammar allows: its status; whether
// its body is plain (no encoding, no chunks, every line a header line); its one length, if it
// has one; and for a plain body with its length, the body that length takes, when all came.
struct Reading {
  int status = -1;
  bool plain = false;
  qint64 length = -1;              // -1: none, or more than one
  std::optional<QByteArray> body;  // plain, with its length, all of it there
};

Reading read(const QByteArray& answer) {
  Reading reading;
  const qsizetype headEnd = answer.indexOf("\r\n\r\n");
  const QList<QByteArray> lines = answer.left(headEnd < 0 ? answer.size() : headEnd).split('\n');
  const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
  bool ok = false;
  if (statusLine.size() >= 2 && statusLine[0].startsWith("HTTP/1.") && statusLine[1].size() == 3) {
    const int status = statusLine[1].toInt(&ok);
    if (ok) reading.status = status;
  }
  if (headEnd < 0) return reading;
  int lengths = 0;
  bool plain = true;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || line.startsWith(' ') || line.startsWith('\t')) {
      plain = false;  // not a header line as the grammar has it: no promise
      continue;
    }
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "content-length") {
      ++lengths;
      bool digits = !value.isEmpty() && value.size() < 16;
      for (const char c : value) digits = digits && c >= '0' && c <= '9';
      if (digits) {
        reading.length = value.toLongLong();
      } else {
        plain = false;
      }
    } else if (name == "transfer-encoding" || name == "content-encoding" || name == "location") {
      plain = false;
    }
  }
  if (lengths != 1) reading.length = -1;
  reading.plain = plain && lengths <= 1;
  if (reading.plain && reading.length >= 0 && answer.size() - (headEnd + 4) >= reading.length) {
    reading.body = answer.mid(headEnd + 4, reading.length);
  }
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World& w = world();
  if (size < 1) return 0;
  // The first byte: how the answers go out (their pieces' size, and a close or a reset). The
  // rest: the first answer, and after a line "----" the second; without one, both the same.
  const int pieceSize = 1 + (data[0] & 0x3f) * (data[0] & 0x40 ? 64 : 1);
  const bool reset = data[0] & 0x80;
  const QByteArray input(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  const qsizetype split = input.indexOf("\n----\n");
  const QByteArray first = split < 0 ? input : input.left(split);
  const QByteArray later = split < 0 ? input : input.mid(split + 6);
  w.server.script(first, later, pieceSize, reset);

  const QString folder = w.scratch.filePath(QStringLiteral("http"));
  QDir(folder).removeRecursively();
  HttpCache cache(folder, 256 * 1024);
  w.session.useCache(&cache);
  const QUrl url(QStringLiteral("http://127.0.0.1:%1/entries").arg(w.server.port()));

  const HttpResult firstResult = fetch(w.session, url);
  // A redirection, or Qt's second send of a request, may have brought the later answer too.
  const bool onlyTheFirst = w.server.served() <= 1 || first == later;
  const Reading reading = read(first);
  const auto* answered = std::get_if<HttpAnswer>(&firstResult);
  // A status line of 1xx stands before the answer's own, which Qt reads on to.
  const bool interim = reading.status >= 100 && reading.status < 200;
  if (onlyTheFirst && answered && answered->status == 200 && reading.status >= 0 && !interim) {
    if (reading.status != 200) broken("a 200 comes of a status line of 200");
    if (reading.plain && reading.length >= 0 && answered->body != reading.body) {
      broken("a plain 200 is handed on with exactly its announced length");
    }
  }
  std::optional<QByteArray> kept;
  // The session keeps an answer after handing it on.
  w.session.waitUntilKept();
  if (const std::optional<HttpCache::Kept> found = cache.find(url)) {
    kept = HttpCache::readBody(*found);
    if (!kept) broken("what is kept reads back whole");
    if (!answered || answered->status != 200 || answered->body != *kept) {
      broken("an answer is kept only as the 200 that was handed on");
    }
    if (onlyTheFirst && reading.status == 200 && reading.plain && reading.length < 0) {
      broken("a plain answer without its length is not kept");
    }
  }

  // Again, with the kept answer's validators: a 304 hands on the kept body, or asks once more.
  const int servedBefore = w.server.served();
  const HttpResult secondResult = fetch(w.session, url);
  const auto* again = std::get_if<HttpAnswer>(&secondResult);
  if (again && again->status == 200 && kept && read(later).status == 304 &&
      w.server.served() == servedBefore + 1 && again->body != *kept) {
    broken("a kept body handed on for a 304 is the kept one");
  }
  w.session.useCache(nullptr);
  return 0;
}
