#pragma once
// The test server: HTTP/1.1 on 127.0.0.1, running on the caller's own event loop (the client
// under test is asynchronous on the same thread, so no second thread is needed). Each request
// is answered by the handler's script: a status with headers and a body, sent at once or in
// timed pieces, or left unanswered, or cut off; or an answer made as it is sent, for bodies
// too large to hold (hundreds of MB).
//
// Connections are kept alive between requests, as HTTP/1.1 has it, unless the request or the
// reply says "Connection: close", the reply is raw bytes or made as it is sent, or it is cut
// off. With no handler every request gets an empty 404.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace quillnest {

struct ServedRequest {
  QByteArray method;
  QByteArray target;  // path and query, as sent
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray header(const QByteArray& name) const;  // case-insensitive; empty when absent
};

struct ScriptedReply {
  int status = 200;
  QList<QPair<QByteArray, QByteArray>> headers;  // Content-Length is added unless present
  QByteArray body;

  // Raw bytes sent in place of a rendered reply, when set (for malformed answers); the
  // connection is closed after them.
  QByteArray raw;
  // Send the (rendered or raw) bytes in pieces of this size, one every `pieceInterval`.
  qsizetype pieceSize = 0;
  std::chrono::milliseconds pieceInterval{0};
  // Once this holds (asked before each piece), what is left goes at once: an answer that
  // trickles in until the test has seen what it waits for meanwhile.
  std::function<bool()> sendRestWhen;
  // Accept the request and never send a byte.
  bool neverAnswer = false;
  // Close the connection after this many bytes of the reply have gone out (-1: never).
  qsizetype closeAfterBytes = -1;
  // End the connection with a reset (RST) rather than a close, once what was to go out is in
  // the system's hands.
  bool reset = false;
  // The whole answer, status line and headers included, made as it is sent: asked for its
  // next bytes whenever what it gave has nearly gone out, and empty at the end, when the
  // connection is closed. When set, it is all that is sent.
  std::function<QByteArray()> stream;

  static ScriptedReply ok(QByteArray body, QByteArray contentType = "application/json");
  static ScriptedReply withStatus(int status, QByteArray body = {});
  // A 302 to `location`.
  static ScriptedReply redirectTo(QByteArray location);
  // Takes the request and never sends a byte.
  static ScriptedReply silence();
  // `head` (status line and headers, with the blank line), then `pieces` pieces made by
  // `piece(index)` as they are sent; then the connection is closed.
  static ScriptedReply streamed(QByteArray head, qint64 pieces,
                                std::function<QByteArray(qint64)> piece);
  ScriptedReply& addHeader(QByteArray name, QByteArray value);
};

// A port on 127.0.0.1 where nothing listens (it was free a moment ago).
quint16 closedPort();

class Listener;  // the listening socket, plain or TLS

class LocalHttpServer : public QObject {
 public:
  using Handler = std::function<ScriptedReply(const ServedRequest&)>;

  explicit LocalHttpServer(Handler handler = {});
  ~LocalHttpServer() override;

  void setHandler(Handler handler);
  // Connections made from now on speak TLS with this identity (the client must trust it).
  void useTls(const QSslCertificate& certificate, const QSslKey& key);
  // "http://127.0.0.1:<port>" followed by `path` ("https://" once TLS is in use).
  QString url(const QString& path = {}) const;
  quint16 port() const;

  // Requests received so far, in order.
  const std::vector<ServedRequest>& requests() const { return requests_; }
  int requestCount() const { return static_cast<int>(requests_.size()); }
  // Replies the server is done with: their last byte (or the last before the cut, or the reset,
  // that the script asks for) handed to the connection. A reply that never comes is not one.
  int answeredCount() const { return answered_; }

 private:
  void onNewConnection();
  ScriptedReply serve(ServedRequest request);
  std::unique_ptr<Listener> server_;
  Handler handler_;
  std::vector<ServedRequest> requests_;
  int answered_ = 0;
};

}  // namespace quillnest
