/*
 * Runs a scripted HTTP server on a loopback port. A listener hands over plain or TLS sockets; for
 * each one a connection object collects bytes, cuts whole requests out of them, asks the server
 * object for a reply and sends it whole, in timed pieces, cut short or as a stream. The server
 * object records the requests and calls the handler. Qt signals and timers drive the work, so the
 * owning thread must run an event loop. The listener owns the sockets and a socket owns its
 * connection, so deleting the listener ends them all.
 */
#include "harness/local_http_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace quillnest {

namespace {

// A request head larger than this is not a request a test sends: drop the connection.
constexpr qsizetype kMaxHeadSize = 64 * 1024;
// How much of an answer made as it is sent waits in the socket's queue: enough to keep
// loopback busy, little enough to hold.
constexpr qint64 kStreamQueued = 4 * 1024 * 1024;

bool sameName(const QByteArray& a, const QByteArray& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The first match wins. The result is empty both for a missing header and for an empty value;
// hasHeader tells the two apart.
QByteArray headerIn(const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& name) {
  for (const auto& [key, value] : headers) {
    if (sameName(key, name)) return value;
  }
  return {};
}

bool hasHeader(const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& name) {
  for (const auto& header : headers) {
    if (sameName(header.first, name)) return true;
  }
  return false;
}

QByteArray reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

QByteArray render(const ScriptedReply& reply) {
  if (!reply.raw.isEmpty()) return reply.raw;
  QByteArray bytes =
      "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
  for (const auto& [name, value] : reply.headers) bytes += name + ": " + value + "\r\n";
  // A length the script sets itself is kept, even when it differs from the body's size.
  if (!hasHeader(reply.headers, "Content-Length")) {
    bytes += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
  }
  return bytes + "\r\n" + reply.body;
}

// One client connection: reads its requests one after another and answers each by script.
class Connection : public QObject {
 public:
  // The socket is the parent, so this object is deleted with it. `answered` is called once per
  // finished reply, one cut short by its script included.
  Connection(QTcpSocket* socket, std::function<ScriptedReply(ServedRequest)> serve,
             std::function<void()> answered)
      : QObject(socket), socket_(socket), serve_(std::move(serve)), answered_(std::move(answered)) {
    connect(socket_, &QTcpSocket::readyRead, this, [this] {
      buffer_ += socket_->readAll();
      serveWaitingRequests();
    });
    pieceTimer_.setSingleShot(true);
    connect(&pieceTimer_, &QTimer::timeout, this, [this] { sendNextPiece(); });
    // Without this the timer could go on writing pieces to a closed socket, and what the stream
    // captured would be held until the socket is deleted.
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
      pieceTimer_.stop();
      stream_ = nullptr;
    });
    connect(socket_, &QTcpSocket::bytesWritten, this, [this] { topUpStream(); });
  }

 private:
  void serveWaitingRequests() {
    // One reply at a time: requests that come in meanwhile stay in buffer_. A reply sent in one
    // piece on a line that stays open clears busy_ before begin() returns, so the loop goes
    // straight on to the next request.
    while (!busy_ && socket_->state() == QAbstractSocket::ConnectedState) {
      std::optional<ServedRequest> request = takeRequest();
      if (!request) return;
      const bool clientCloses = sameName(request->header("Connection"), "close");
      begin(serve_(std::move(*request)), clientCloses);
    }
  }

  // The next whole request from the buffer, or nothing while it is still arriving.
  std::optional<ServedRequest> takeRequest() {
    const qsizetype headEnd = buffer_.indexOf("\r\n\r\n");
    if (headEnd < 0) {
      if (buffer_.size() > kMaxHeadSize) socket_->abort();
      return std::nullopt;
    }
    const QList<QByteArray> lines = buffer_.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3) {
      socket_->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      socket_->disconnectFromHost();
      buffer_.clear();
      return std::nullopt;
    }
    ServedRequest request;
    request.method = requestLine[0];
    request.target = requestLine[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const QByteArray line = lines[i].trimmed();
      const qsizetype colon = line.indexOf(':');
      if (colon <= 0) continue;
      request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // A body, if any, is skipped: the tests send GETs.
    const qsizetype bodySize = request.header("Content-Length").toLongLong();
    // Head, the four bytes that end it, then the body; a missing Content-Length converts to 0.
    // With headEnd 40 and a length of 5 the request is 49 bytes.
    const qsizetype total = headEnd + 4 + bodySize;
    if (buffer_.size() < total) return std::nullopt;
    buffer_.remove(0, total);
    return request;
  }

  void begin(const ScriptedReply& reply, bool clientCloses) {
    busy_ = true;
    if (reply.neverAnswer) return;  // busy for good: later requests on this line wait forever
    // A stream brings its own head and ends by closing, so render() and the piece settings are
    // passed over.
    if (reply.stream) {
      stream_ = reply.stream;
      topUpStream();
      return;
    }
    pending_ = render(reply);
    budget_ = reply.closeAfterBytes;
    reset_ = reply.reset;
    // The line closes after the reply if either side says so, if the reply is raw, or if it is to
    // be cut after a byte count, zero included.
    closeAtEnd_ = clientCloses || !reply.raw.isEmpty() || reply.closeAfterBytes >= 0 ||
                  sameName(headerIn(reply.headers, "Connection"), "close");
    pieceSize_ = reply.pieceSize > 0 ? reply.pieceSize : pending_.size();
    pieceInterval_ = reply.pieceInterval;
    sendRestWhen_ = reply.sendRestWhen;
    sendNextPiece();
  }

  void sendNextPiece() {
    // Once sendRestWhen_ says yes, the rest goes in one write, though the budget still caps it.
    // With 100 bytes pending, pieces of 40 and a budget of 50, the writes are 40 and 10, and the
    // other 50 bytes are not sent.
    qsizetype size =
        sendRestWhen_ && sendRestWhen_() ? pending_.size() : std::min(pieceSize_, pending_.size());
    if (budget_ >= 0) size = std::min(size, budget_);
    socket_->write(pending_.left(size));
    pending_.remove(0, size);
    if (budget_ >= 0) budget_ -= size;
    if (budget_ == 0 || pending_.isEmpty()) {
      endReply();
    } else {
      pieceTimer_.start(pieceInterval_);
    }
  }

  // Keeps the queue of a streamed answer filled; closes once the stream is dry and all it
  // gave has gone out.
  void topUpStream() {
    if (!stream_ || socket_->state() != QAbstractSocket::ConnectedState) return;
    while (socket_->bytesToWrite() < kStreamQueued) {
      const QByteArray piece = stream_();
      if (piece.isEmpty()) {
        // Cleared because bytesWritten calls here again while the queue drains;
        // disconnectFromHost() closes once the queue is empty.
        stream_ = nullptr;
        answered_();
        socket_->disconnectFromHost();
        return;
      }
      socket_->write(piece);
    }
  }

  void endReply() {
    answered_();
    if (reset_) {
      // abort() discards what Qt still has queued, so the bytes are first handed to the kernel as
      // far as it takes them.
      socket_->flush();
      // No lingering: closing the descriptor then sends a reset.
      const linger noLinger{1, 0};
      ::setsockopt(static_cast<int>(socket_->socketDescriptor()), SOL_SOCKET, SO_LINGER, &noLinger,
                   sizeof noLinger);
      socket_->abort();
      return;
    }
    if (closeAtEnd_) {
      socket_->disconnectFromHost();  // after what is written has gone out
      return;
    }
    busy_ = false;
    // Not from inside this call: a waiting request may be answered at once again.
    QTimer::singleShot(0, this, [this] { serveWaitingRequests(); });
  }

  QTcpSocket* socket_;
  std::function<ScriptedReply(ServedRequest)> serve_;
  std::function<void()> answered_;
  QByteArray buffer_;
  bool busy_ = false;
  QByteArray pending_;
  // Bytes of the reply still allowed out; negative means no limit.
  qsizetype budget_ = -1;
  qsizetype pieceSize_ = 0;
  std::chrono::milliseconds pieceInterval_{0};
  std::function<bool()> sendRestWhen_;
  bool closeAtEnd_ = false;
  bool reset_ = false;
  QTimer pieceTimer_;
  std::function<QByteArray()> stream_;
};

}  // namespace

// Hands out plain sockets, or sockets that first do a TLS handshake as the server.
class Listener : public QTcpServer {
 public:
  // Read when a connection comes in, so a change leaves sockets already accepted as they were.
  std::optional<QSslConfiguration> tls;

 protected:
  void incomingConnection(qintptr descriptor) override {
    if (!tls) {
      QTcpServer::incomingConnection(descriptor);
      return;
    }
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      return;
    }
    socket->setSslConfiguration(*tls);
    socket->startServerEncryption();
    // Puts the socket where nextPendingConnection() finds it; the handshake goes on from the event
    // loop.
    addPendingConnection(socket);
  }
};

QByteArray ServedRequest::header(const QByteArray& name) const { return headerIn(headers, name); }

// Port 0 lets the system choose a free port, which is then given up again. It is not reserved: the
// system may hand it out later.
quint16 closedPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

ScriptedReply ScriptedReply::ok(QByteArray body, QByteArray contentType) {
  ScriptedReply reply;
  reply.addHeader("Content-Type", std::move(contentType));
  reply.body = std::move(body);
  return reply;
}

ScriptedReply ScriptedReply::withStatus(int status, QByteArray body) {
  ScriptedReply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

ScriptedReply ScriptedReply::redirectTo(QByteArray location) {
  ScriptedReply reply = withStatus(302);
  reply.addHeader("Location", std::move(location));
  return reply;
}

ScriptedReply ScriptedReply::silence() {
  ScriptedReply reply;
  reply.neverAnswer = true;
  return reply;
}

ScriptedReply ScriptedReply::streamed(QByteArray head, qint64 pieces,
                                      std::function<QByteArray(qint64)> piece) {
  // Shared, so that copies of the function count on together; begin() copies it out of the reply.
  // With two pieces the calls give the head, piece 0, piece 1, then an empty array, which ends the
  // stream. A reply used again would go on from there, so each request needs a new one.
  auto next = std::make_shared<qint64>(-1);  // -1: the head
  ScriptedReply reply;
  reply.stream = [head = std::move(head), pieces, piece = std::move(piece), next]() -> QByteArray {
    const qint64 index = (*next)++;
    if (index < 0) return head;
    if (index >= pieces) return {};
    return piece(index);
  };
  return reply;
}

ScriptedReply& ScriptedReply::addHeader(QByteArray name, QByteArray value) {
  headers.append({std::move(name), std::move(value)});
  return *this;
}

LocalHttpServer::LocalHttpServer(Handler handler)
    : server_(std::make_unique<Listener>()), handler_(std::move(handler)) {
  QObject::connect(server_.get(), &QTcpServer::newConnection, this, [this] { onNewConnection(); });
  server_->listen(QHostAddress::LocalHost, 0);
}

LocalHttpServer::~LocalHttpServer() {
  // The connections call back into this object: they go first.
  server_.reset();
}

// The handler is looked up per request, so a new one also serves connections already open.
void LocalHttpServer::setHandler(Handler handler) { handler_ = std::move(handler); }

// Call before clients connect: url() and later connections switch to TLS, those already accepted
// do not. Clients are not asked for a certificate.
void LocalHttpServer::useTls(const QSslCertificate& certificate, const QSslKey& key) {
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.setLocalCertificate(certificate);
  configuration.setPrivateKey(key);
  configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
  server_->tls = configuration;
}

QString LocalHttpServer::url(const QString& path) const {
  const QString scheme = server_->tls ? QStringLiteral("https") : QStringLiteral("http");
  // The path goes in last, so a percent escape in it, such as %20, is not taken for a placeholder.
  return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port()).arg(path);
}

quint16 LocalHttpServer::port() const { return server_->serverPort(); }

void LocalHttpServer::onNewConnection() {
  // One signal may stand for several waiting sockets.
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    new Connection(
        socket, [this](ServedRequest request) { return serve(std::move(request)); },
        [this] { ++answered_; });
    // Deletes the Connection too, as the socket's child.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  }
}

ScriptedReply LocalHttpServer::serve(ServedRequest request) {
  // Recorded before the handler runs, so a handler that looks at the list finds the current
  // request last in it. Without a handler the answer is 404.
  requests_.push_back(request);
  return handler_ ? handler_(requests_.back()) : ScriptedReply::withStatus(404);
}

}  // namespace quillnest
