#pragma once
// A tiny HTTP server on 127.0.0.1 for the screenshot tool: each path answers with a fixed
// status and body, or never answers (to hold a refresh in flight). Unknown paths get 404.
// Runs on the caller's event loop.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

namespace quillnest {

class ScriptedFeedServer : public QObject {
 public:
  struct Reply {
    int status = 200;
    QByteArray body;
    bool neverAnswer = false;
  };

  explicit ScriptedFeedServer(QObject* parent = nullptr);

  // False when no port on 127.0.0.1 could be had.
  bool listen();
  // "http://127.0.0.1:<port>" followed by `path`.
  QString url(const QString& path) const;
  void route(const QString& path, Reply reply) { routes_.insert(path, std::move(reply)); }

 private:
  void serve(QTcpSocket* socket);

  QTcpServer server_;
  QHash<QString, Reply> routes_;
  QHash<QTcpSocket*, QByteArray> pending_;  // request heads not yet complete
};

}  // namespace quillnest
