#pragma once
// An HTTP server on 127.0.0.1 that makes its answers as it sends them, for bodies too large to
// hold in a test (hundreds of MB): each connection gets its own source of bytes, asked for its
// next piece whenever the socket has sent what it had. The connection is closed when the source
// runs dry or the client goes away.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <functional>

namespace quillnest::testing {

class StreamingHttpServer : public QObject {
 public:
  // The next bytes of the answer (status line and headers included); empty at the end.
  using Source = std::function<QByteArray()>;
  using SourceFactory = std::function<Source()>;

  explicit StreamingHttpServer(SourceFactory factory);

  QString url(const QString& path = {}) const;
  int connectionCount() const { return connections_; }

 private:
  void onNewConnection();

  QTcpServer listener_;
  SourceFactory factory_;
  int connections_ = 0;
};

// A source that sends `head` (status line and headers, with the blank line), then `pieces`
// pieces made by `piece(index)`, then ends.
StreamingHttpServer::Source headThenPieces(QByteArray head, qint64 pieces,
                                           std::function<QByteArray(qint64)> piece);

}  // namespace quillnest::testing
