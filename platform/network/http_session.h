#pragma once
// The process's HTTP session: what the app needs of a phone platform's shared URL session,
// over one QNetworkAccessManager.
//
// GET only, with no headers of our own but the cache's validators. An idle time-out (no bytes
// for that long fails the request; a slow but steady answer does not), redirections followed
// except to a less safe scheme, cookies kept in memory for the life of the process, gzip and
// deflate decoded, TLS verified against the system's CA store and the PEM file named by
// SSL_CERT_FILE (see trust_store.h), and, when the session has one, an HTTP cache that
// revalidates what it keeps (see http_cache.h). The shared session has one in the user's
// cache folder.
//
// Every session does its work on the platform's network thread (see network_thread.h): its
// manager lives there, and the body is received, inflated, kept in the cache or read back from
// it there. The main thread hands a request over and gets the finished answer back, its body
// in one piece; an answer to keep is written after that, from the same bytes.
//
// A body is held in memory whole, so its size has a cap: a server that sends more (plainly, or
// as a small compressed body that expands past it) fails with AnswerTooLarge as soon as the
// cap is passed, before it can exhaust memory. A real feed is a few hundred KB.

#include "platform/runtime/task.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <variant>

class QNetworkProxy;

namespace quillnest {

class HttpCache;
class NetworkSide;

// Any answer from the other end: an HTTP answer with its status (whatever the status), or a
// non-HTTP answer (file:, data:) with status -1.
struct HttpAnswer {
  // The room that a body read off the line or back from the cache has free in its allocation,
  // past its end: a reader that reads a little beyond the end (the feed's parser does) takes
  // the body as it is, even while the cache's writer shares it, rather than copying it whole
  // to make that room.
  static constexpr qsizetype kRoomAfterBody = 64;

  int status = -1;  // -1: the answer carries no HTTP status
  QByteArray body;
};

// The request got no answer at all.
struct TransportFailure {
  enum class Kind {
    ConnectionRefused,
    HostNotFound,
    TimedOut,
    SecureConnectionFailed,
    ConnectionLost,
    Cancelled,
    UnsupportedUrl,
    TooManyRedirects,
    InsecureRedirect,
    AnswerTooLarge,
    MalformedAnswer,  // a head or a compressed body that cannot be read
    Other,
  };
  Kind kind = Kind::Other;
  QString description;  // one line of Chinese, readable by a user
};

using HttpResult = std::variant<HttpAnswer, TransportFailure>;

class HttpSession {
 public:
  // The session every request of the app goes through. Created on first use, on the main
  // thread, and kept until the process ends; its manager goes with the application, and a
  // request still in flight then ends as Cancelled.
  static HttpSession& shared();

  // The largest body a session accepts by default, after decompression.
  static constexpr qint64 kDefaultLargestBody = qint64(256) * 1024 * 1024;

  explicit HttpSession(qint64 largestBody = kDefaultLargestBody);
  // Lets go of the manager on the network thread, and waits for that: a request still in
  // flight ends as Cancelled (its task goes on from the main thread's event loop).
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  // Sends a GET for `url` and completes on the main thread with the answer or the failure.
  // Fails with `idleTimeout` when no byte arrives for that long. Cancelling the awaiting task
  // aborts the request: the result is then a Cancelled failure. A body longer than the cap
  // ends the request as AnswerTooLarge.
  Task<HttpResult> get(QUrl url, std::chrono::milliseconds idleTimeout);

  // Requests from now on go through `proxy`, in place of the environment's.
  void setProxy(const QNetworkProxy& proxy);

  // Requests from now on go through `cache` (not owned), or through none when it is null. The
  // cache is used on the network thread: nothing else may use the same object while a request
  // is in flight, nor until its answer is kept, which happens after the answer is handed on
  // (see waitUntilKept()). Returns once the cache used before is no longer used, so that it
  // may go; a request still in flight must not have been sent through it.
  void useCache(HttpCache* cache);

  // Returns once the answers of every request that has ended are kept in the cache, or found
  // not to be kept: the cache's object and folder are then as those answers leave them. A
  // request sent meanwhile waits for the same writes on its own. Main thread only.
  void waitUntilKept();

 private:
  std::shared_ptr<NetworkSide> side_;  // used on the network thread only
  QString certificateFile_;            // SSL_CERT_FILE when the session was made
  qint64 largestBody_;
  HttpCache* cache_ = nullptr;
};

// The Chinese one-line description of a transport failure of this kind. `detail` is the host
// for HostNotFound and Qt's own words for Other; the other kinds ignore it.
QString describeTransportFailure(TransportFailure::Kind kind, const QString& detail = {});

}  // namespace quillnest
