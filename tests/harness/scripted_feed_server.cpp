/*
 * Gathers what each connection sends until a request head is complete, then looks its path up in
 * routes_ and writes one reply, after which the connection closes. Routes are read at that moment,
 * so they can change between requests.
 */
#include "tests/harness/scripted_feed_server.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace quillnest {

ScriptedFeedServer::ScriptedFeedServer(QObject* parent) : QObject(parent) {
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    // One signal may stand for several waiting connections.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
      connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        pending_.remove(socket);
        socket->deleteLater();
      });
    }
  });
}

// Port 0 lets the system pick a free one, so url() is right only after this.
bool ScriptedFeedServer::listen() { return server_.listen(QHostAddress::LocalHost, 0); }

QString ScriptedFeedServer::url(const QString& path) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
}

void ScriptedFeedServer::serve(QTcpSocket* socket) {
  // The head of a GET ends with an empty line; the request line names the path.
  QByteArray& pending = pending_[socket];
  pending += socket->readAll();
  if (!pending.contains("\r\n\r\n")) return;
  const QList<QByteArray> requestLine = pending.left(pending.indexOf("\r\n")).split(' ');
  // Ends the reference `pending`, so the request line is copied out first.
  pending_.remove(socket);
  const QString path = requestLine.size() >= 2 ? QString::fromUtf8(requestLine[1]) : QString();

  const auto found = routes_.constFind(path);
  const Reply reply = found != routes_.constEnd() ? *found : Reply{404, {}, false};
  if (reply.neverAnswer) return;
  QByteArray answer = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
  answer += "Content-Type: application/json; charset=utf-8\r\n";
  answer += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
  answer += "Connection: close\r\n\r\n";
  answer += reply.body;
  socket->write(answer);
  // Closes only once the written bytes are sent.
  socket->disconnectFromHost();
}

}  // namespace quillnest
