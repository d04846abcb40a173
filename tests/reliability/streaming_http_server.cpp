#include "tests/reliability/streaming_http_server.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <memory>

namespace quillnest::testing {
namespace {

// Enough in the socket's queue to keep loopback busy, little enough to hold.
constexpr qint64 kQueued = 4 * 1024 * 1024;

}  // namespace

StreamingHttpServer::StreamingHttpServer(SourceFactory factory) : factory_(std::move(factory)) {
  listener_.listen(QHostAddress::LocalHost, 0);
  QObject::connect(&listener_, &QTcpServer::newConnection, this,
                   &StreamingHttpServer::onNewConnection);
}

QString StreamingHttpServer::url(const QString& path) const {
  return QStringLiteral("http://127.0.0.1:%1").arg(listener_.serverPort()) + path;
}

void StreamingHttpServer::onNewConnection() {
  while (QTcpSocket* socket = listener_.nextPendingConnection()) {
    ++connections_;
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto source = std::make_shared<Source>(factory_());
    auto head = std::make_shared<QByteArray>();
    auto started = std::make_shared<bool>(false);
    // Keeps the queue topped up; closes once the source is dry and all has gone out.
    auto pump = [socket, source, started] {
      if (!*started || socket->state() != QAbstractSocket::ConnectedState) return;
      while (socket->bytesToWrite() < kQueued) {
        const QByteArray piece = (*source)();
        if (piece.isEmpty()) {
          socket->disconnectFromHost();
          return;
        }
        socket->write(piece);
      }
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    // The answer starts once the request's head is in; the rest of what the client sends is
    // of no interest.
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, head, started, pump] {
      head->append(socket->readAll());
      if (*started || !head->contains("\r\n\r\n")) return;
      *started = true;
      pump();
    });
  }
}

StreamingHttpServer::Source headThenPieces(QByteArray head, qint64 pieces,
                                           std::function<QByteArray(qint64)> piece) {
  auto next = std::make_shared<qint64>(-1);
  return [head = std::move(head), pieces, piece = std::move(piece), next]() -> QByteArray {
    const qint64 index = (*next)++;
    if (index < 0) return head;
    if (index >= pieces) return {};
    return piece(index);
  };
}

}  // namespace quillnest::testing
