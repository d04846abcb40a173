#include "platform/network/http_session.h"

#include "platform/memory/allocation_policy.h"
#include "platform/network/answer_body.h"
#include "platform/network/http_cache.h"
#include "platform/network/network_thread.h"
#include "platform/network/trust_store.h"
#include "platform/runtime/thread_checks.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quillnest {
namespace {

using Kind = TransportFailure::Kind;

TransportFailure failure(Kind kind, const QString& detail = {}) {
  return TransportFailure{kind, describeTransportFailure(kind, detail)};
}

// Errors of the network and proxy layers, and answers Qt could not read to their end: there
// was no whole answer, even when a status line had already come in.
bool answerFellThrough(QNetworkReply::NetworkError error) {
  return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
         error == QNetworkReply::ProtocolFailure;
}

Kind kindOf(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::ConnectionRefusedError: return Kind::ConnectionRefused;
    case QNetworkReply::HostNotFoundError: return Kind::HostNotFound;
    case QNetworkReply::TimeoutError: return Kind::TimedOut;
    case QNetworkReply::SslHandshakeFailedError: return Kind::SecureConnectionFailed;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError: return Kind::ConnectionLost;
    case QNetworkReply::OperationCanceledError: return Kind::Cancelled;
    case QNetworkReply::ProtocolUnknownError: return Kind::UnsupportedUrl;
    case QNetworkReply::TooManyRedirectsError: return Kind::TooManyRedirects;
    case QNetworkReply::InsecureRedirectError: return Kind::InsecureRedirect;
    default: return Kind::Other;
  }
}

// Qt gives some non-HTTP replies (file:) a status of 200; only HTTP has a status to report.
bool speaksHttp(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// How much of a body Qt's own thread may hold for us before it stops reading the line: what it
// reads it passes on as events, which would otherwise pile up without bound when the line is
// faster than our thread.
constexpr qint64 kReadBufferSize = 1024 * 1024;
// The most of an answer's header lines that we take: a real server sends a few hundred bytes.
constexpr qint64 kLargestHead = 64 * 1024;

// Whether an answer of this status carries a body: a 304 or a 204 has none, though a 304 may
// announce the length of the answer it stands for.
bool carriesABody(int status) { return status >= 200 && status != 204 && status != 304; }

// The Content-Length `value`: -1 when there is none, nothing when it is not a length. Qt
// joins repeated headers with ", "; repeating the same length is allowed (RFC 9110, 8.6).
std::optional<qint64> announcedLength(const std::optional<QByteArray>& value) {
  if (!value) return -1;
  std::optional<qint64> length;
  for (const QByteArray& item : value->split(',')) {
    const QByteArray digits = item.trimmed();
    if (digits.isEmpty() || digits.size() > 18 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    const qint64 value = digits.toLongLong();
    if (length && *length != value) return std::nullopt;
    length = value;
  }
  return length;
}

qint64 headSize(const QNetworkReply& reply) {
  qint64 size = 0;
  for (const auto& [name, value] : reply.rawHeaderPairs()) size += name.size() + value.size() + 4;
  return size;
}

bool isRedirection(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Whether `reply` is a redirection that cannot be followed, for want of a place to go: then it
// is the final answer, with its own status.
bool isRedirectionWithoutTarget(const QNetworkReply& reply) {
  const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  return isRedirection(status) && reply.rawHeader("Location").trimmed().isEmpty();
}

// `body`: the whole body, as read while it arrived.
HttpResult resultOf(QNetworkReply& reply, QByteArray body) {
  const QNetworkReply::NetworkError error = reply.error();
  if (speaksHttp(reply.url()) && isRedirectionWithoutTarget(reply)) {
    return HttpAnswer{reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                      std::move(body)};
  }
  if (!answerFellThrough(error)) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (speaksHttp(reply.url()) && status.isValid()) {
      // 404, 500, 401... are answers like 200: for a status of 400 and up, Qt's error code
      // only restates it. Below 400 an error is about the body (it would not decompress).
      if (error == QNetworkReply::NoError || status.toInt() >= 400) {
        return HttpAnswer{status.toInt(), std::move(body)};
      }
    } else if (error == QNetworkReply::NoError) {
      return HttpAnswer{-1, std::move(body)};
    }
  }
  const Kind kind = kindOf(error);
  if (kind == Kind::HostNotFound) return failure(kind, reply.url().host());
  return failure(kind, reply.errorString());
}

// What became of one request, handed to the main thread as it is: the result (an answer's
// body moves along, it is not copied) and whether a kept answer turned out damaged.
struct Outcome {
  HttpResult result;
  bool keptWasDamaged = false;
};
using Completion = std::function<void(Outcome)>;

class Exchange;

// Owns an exchange for as long as its reply lives: a child of the reply.
class ExchangeHolder : public QObject {
 public:
  using QObject::QObject;
  std::shared_ptr<Exchange> exchange;
};

// One request in flight, on the network thread. It ends exactly once, with whichever comes
// first: the reply finishing, the idle timer running out, or the awaiting task being cancelled.
class Exchange : public std::enable_shared_from_this<Exchange> {
 public:
  Exchange(qint64 largestBody, std::shared_ptr<CachedRequest> cached)
      : largestBody_(largestBody), cached_(std::move(cached)) {}

  void start(QNetworkAccessManager& manager, const QNetworkRequest& request,
             std::chrono::milliseconds idleTimeout, Completion complete) {
    complete_ = std::move(complete);
    reply_ = manager.get(request);
    QNetworkReply* reply = reply_;
    // The reply keeps the exchange alive until it is gone itself, through a child of its own,
    // so that the exchange goes on this thread, with the reply. The reply's connections hold it
    // weakly: Qt may let go of a connection on its own network thread.
    (new ExchangeHolder(reply))->exchange = shared_from_this();
    const std::weak_ptr<Exchange> weak = weak_from_this();
    const auto on = [weak](void (*handle)(Exchange&)) {
      return [weak, handle] {
        if (const std::shared_ptr<Exchange> self = weak.lock()) handle(*self);
      };
    };
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     on([](Exchange& self) { self.onFinished(); }));
    // Handed to Qt's thread right behind the request itself (Qt 6.4 tells it only a change of
    // the size, once its side of the reply is made, which get() has just asked for), so that it
    // holds before the first byte is read.
    reply->setReadBufferSize(kReadBufferSize);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, on([](Exchange& self) {
                       self.noteArrival();
                       self.readHead();
                     }));
    QObject::connect(reply, &QNetworkReply::redirected, reply, [weak](const QUrl& target) {
      const std::shared_ptr<Exchange> self = weak.lock();
      if (!self) return;
      self->noteArrival();
      self->body_.reset();  // the next answer's head makes the next body
      self->redirected_ = true;
      // As for the first request: HTTP servers only.
      if (!speaksHttp(target)) self->interrupt(Kind::UnsupportedUrl);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, on([](Exchange& self) {
                       self.noteArrival();
                       self.takeArrivedBytes();
                     }));
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     on([](Exchange& self) { self.noteArrival(); }));

    // A coarse timer may fire up to 5 % early; a precise one fires at its time or after, and
    // the clock makes sure of it.
    idleTimer_.setSingleShot(true);
    idleTimer_.setTimerType(Qt::PreciseTimer);
    idleTimeout_ = idleTimeout;
    // The timer dies with the exchange, so a plain pointer cannot outlive it.
    QObject::connect(&idleTimer_, &QTimer::timeout, &idleTimer_, [this] { onIdleTimer(); });
    noteArrival();
  }

  // Stops the request on our side: the reply is aborted and the exchange ends as `kind`.
  void interrupt(Kind kind) {
    if (result_) return;
    const std::shared_ptr<Exchange> self = shared_from_this();
    interruptedAs_ = kind;
    // Qt emits finished() from inside abort(); onFinished() then reads interruptedAs_.
    if (reply_) reply_->abort();
    finish(failure(kind));
  }

 private:
  // Some bytes came in: the line is alive.
  void noteArrival() {
    if (result_) return;
    lastSign_ = std::chrono::steady_clock::now();
    idleTimer_.start(idleTimeout_);
  }

  void onIdleTimer() {
    const auto silent = std::chrono::steady_clock::now() - lastSign_;
    if (silent < idleTimeout_) {
      idleTimer_.start(std::chrono::ceil<std::chrono::milliseconds>(idleTimeout_ - silent));
      return;
    }
    interrupt(Kind::TimedOut);
  }

  // The answer's head is in: whether we take it at all. Its body is made from it as it comes.
  void readHead() {
    if (result_ || !reply_) return;
    body_.reset();
    if (headSize(*reply_) > kLargestHead) {
      interrupt(Kind::AnswerTooLarge);
      return;
    }
    // Qt drops every header line of a head larger than 256 KB and goes on with the body, which
    // it then has no length for: an HTTP answer without a single header line is that, or no
    // answer any server sends.
    if (reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() &&
        reply_->rawHeaderPairs().isEmpty()) {
      interrupt(Kind::AnswerTooLarge);
    }
  }

  // The body that the head of the answer now at hand announces (after a redirection, the head
  // is the next answer's). A body announced as longer than the cap is refused before any of it
  // is read. Nothing when the head is refused.
  std::unique_ptr<AnswerBody> bodyForHead() {
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!carriesABody(status) || (isRedirection(status) && !isRedirectionWithoutTarget(*reply_))) {
      // Also a redirection's head, which Qt 6.4 may set again, from the old connection, while
      // the next answer's body comes in (see FollowsRedirections): it does not describe it.
      return std::make_unique<AnswerBody>(AnswerBody::Encoding::Identity, -1, largestBody_);
    }
    const std::optional<AnswerBody::Encoding> encoding =
        AnswerBody::encodingNamed(ownHeader("Content-Encoding").value_or(QByteArray()));
    // A chunked body's own framing overrides any length (RFC 9112, 6.3).
    const std::optional<qint64> length = ownHeader("Transfer-Encoding")
                                             ? std::optional<qint64>(-1)
                                             : announcedLength(ownHeader("Content-Length"));
    if (!encoding || !length) {
      interrupt(Kind::MalformedAnswer);
      return nullptr;
    }
    if (*encoding == AnswerBody::Encoding::Identity && *length > largestBody_) {
      interrupt(Kind::AnswerTooLarge);
      return nullptr;
    }
    return std::make_unique<AnswerBody>(*encoding, *length, largestBody_);
  }

  // The header `name` of the answer at hand, nothing when it has none. After a redirection,
  // Qt 6.4 may take the head of the redirection once more from the old connection (see
  // FollowsRedirections), and joins its values and the next answer's with ", ": the last one
  // is the answer's own.
  std::optional<QByteArray> ownHeader(const QByteArray& name) const {
    if (!reply_->hasRawHeader(name)) return std::nullopt;
    const QByteArray value = reply_->rawHeader(name);
    if (!redirected_) return value;
    const qsizetype comma = value.lastIndexOf(',');
    return comma < 0 ? value : value.mid(comma + 1).trimmed();
  }

  // Moves what has arrived out of Qt's buffer into the body, decoded, one byte past the cap at
  // most: that byte tells that the body is too large, and nothing more is ever held.
  void takeArrivedBytes() {
    if (result_ || !reply_) return;
    if (!body_) body_ = bodyForHead();
    if (!body_) return;
    switch (body_->takeFrom(*reply_)) {
      case AnswerBody::State::Arriving: break;
      case AnswerBody::State::TooLarge: interrupt(Kind::AnswerTooLarge); break;
      case AnswerBody::State::Broken: interrupt(Kind::MalformedAnswer); break;
    }
  }

  void onFinished() {
    if (result_) return;
    if (interruptedAs_) {
      finish(failure(*interruptedAs_));
      return;
    }
    if (!reply_) return;
    takeArrivedBytes();
    if (result_) return;
    // Qt finishes a reply whose connection closed in the middle of its body as if the close
    // were its end, now and then; only the body itself tells.
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply_->error() == QNetworkReply::NoError && speaksHttp(reply_->url()) &&
        status.isValid() && carriesABody(status.toInt()) && !body_->whole()) {
      finish(failure(Kind::ConnectionLost));
      return;
    }
    const bool provenWhole = body_->provenWhole();
    HttpResult result = resultOf(*reply_, body_->take());
    if (auto* answer = std::get_if<HttpAnswer>(&result)) {
      *answer = cached_->settle(*reply_, std::move(*answer), provenWhole);
    }
    finish(std::move(result));
  }

  // The completion posts the outcome to the main thread, so it is never resumed from inside a
  // call of Qt's here. The answer is kept only then, while the main thread already decodes it:
  // a request sent after this one is made once the write has ended, on this thread.
  void finish(HttpResult result) {
    if (result_) return;
    result_ = true;
    idleTimer_.stop();
    if (reply_) reply_->deleteLater();
    if (Completion complete = std::exchange(complete_, nullptr)) {
      complete(Outcome{std::move(result), cached_->keptWasDamaged()});
    }
    cached_->keepSettled();
    // The blocks in which Qt's network code passed the body along are all freed by now: they
    // go back to the system rather than staying resident in its thread's heap.
    releaseFreedMemory();
  }

  const qint64 largestBody_;
  const std::shared_ptr<CachedRequest> cached_;
  std::unique_ptr<AnswerBody> body_;  // of the answer whose head came last
  bool redirected_ = false;
  QPointer<QNetworkReply> reply_;
  QTimer idleTimer_;
  std::chrono::milliseconds idleTimeout_{0};
  std::chrono::steady_clock::time_point lastSign_;  // of life, last seen
  std::optional<Kind> interruptedAs_;
  bool result_ = false;  // whether the exchange has ended
  Completion complete_;
};

// What a request's cancel hook reaches on the network thread: its exchange, once it is sent.
// Touched on the network thread only.
struct Ticket {
  std::weak_ptr<Exchange> exchange;
};

}  // namespace

// The session's side on the network thread: its manager, made there on first use, and the
// requests in flight.
class NetworkSide : public std::enable_shared_from_this<NetworkSide> {
 public:
  // Sends `request`, through `cache`, and completes with its outcome. The request is made here
  // in whole, the cache's validators included, since the cache reads its file for them.
  void send(QUrl url, const QSslConfiguration& tls, HttpCache* cache, qint64 largestBody,
            std::chrono::milliseconds idleTimeout, const std::shared_ptr<Ticket>& ticket,
            Completion complete) {
    QUILLNEST_ASSERT_NETWORK_THREAD();
    if (closed_) {
      complete(Outcome{failure(Kind::Cancelled)});
      return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::PreferNetwork);
    request.setSslConfiguration(tls);
    // Named here, Qt leaves the body as it came, for AnswerBody to decode and count: Qt would
    // take a compressed body cut short for a whole one. Also the encodings Qt offers, less
    // those zlib cannot decode.
    request.setRawHeader("Accept-Encoding", "gzip, deflate");

    auto cached = std::make_shared<CachedRequest>(cache, request);
    const auto exchange = std::make_shared<Exchange>(largestBody, std::move(cached));
    ticket->exchange = exchange;
    std::erase_if(exchanges_, [](const std::weak_ptr<Exchange>& e) { return e.expired(); });
    exchanges_.push_back(exchange);
    exchange->start(manager(), request, idleTimeout, std::move(complete));
  }

  void setProxy(const QNetworkProxy& proxy) {
    QUILLNEST_ASSERT_NETWORK_THREAD();
    proxy_ = proxy;
    if (manager_) manager_->setProxy(proxy);
  }

  // Ends every request in flight as Cancelled, as when its task is cancelled, so that each task
  // waiting on one runs to its end; then lets go of the manager, and so of Qt's own thread for
  // it. A later request makes another one.
  void endEverything() {
    for (const std::weak_ptr<Exchange>& weak : std::exchange(exchanges_, {})) {
      if (const std::shared_ptr<Exchange> exchange = weak.lock()) {
        exchange->interrupt(Kind::Cancelled);
      }
    }
    manager_.reset();
  }

  // Likewise, for good: the session is going.
  void close() {
    closed_ = true;
    endEverything();
  }

 private:
  QNetworkAccessManager& manager() {
    if (!manager_) {
      manager_ = std::make_unique<QNetworkAccessManager>();
      if (proxy_) manager_->setProxy(*proxy_);
      // As the application goes, before the network thread does.
      network_thread::onStop([weak = weak_from_this()] {
        if (const std::shared_ptr<NetworkSide> side = weak.lock()) side->endEverything();
      });
    }
    return *manager_;
  }

  std::unique_ptr<QNetworkAccessManager> manager_;
  std::optional<QNetworkProxy> proxy_;
  std::vector<std::weak_ptr<Exchange>> exchanges_;
  bool closed_ = false;
};

HttpSession& HttpSession::shared() {
  // Never destroyed: what it holds on the network thread goes with the application, whose
  // requests still in flight first end as cancelled (see network_thread.h).
  static HttpSession* const session = [] {
    auto* made = new HttpSession();
    made->useCache(new HttpCache(HttpCache::defaultFolder()));
    return made;
  }();
  return *session;
}

HttpSession::HttpSession(qint64 largestBody)
    : side_(std::make_shared<NetworkSide>()),
      certificateFile_(qEnvironmentVariable("SSL_CERT_FILE")),
      largestBody_(largestBody) {
  prepareTrustedTlsConfiguration(certificateFile_);
}

HttpSession::~HttpSession() {
  network_thread::runAndWait([side = side_] { side->close(); });
}

void HttpSession::useCache(HttpCache* cache) {
  QUILLNEST_ASSERT_MAIN_THREAD();
  if (cache_ && cache_ != cache) waitUntilKept();
  cache_ = cache;
}

// Every answer is kept on the network thread right after it is handed on, in the same piece of
// work: what runs there after it runs after the write.
void HttpSession::waitUntilKept() {
  QUILLNEST_ASSERT_MAIN_THREAD();
  network_thread::runAndWait([] {});
}

void HttpSession::setProxy(const QNetworkProxy& proxy) {
  network_thread::post([side = side_, proxy] { side->setProxy(proxy); });
}

Task<HttpResult> HttpSession::get(QUrl url, std::chrono::milliseconds idleTimeout) {
  const TaskHandle control = co_await currentTaskControl();
  if (control && control->isCancelled()) co_return failure(Kind::Cancelled);
  // The session asks HTTP servers only: Qt would also read local files (and say where in its
  // failure) and data: addresses; for "" it would only say that the protocol is unknown.
  if (!url.isValid() || !speaksHttp(url)) co_return failure(Kind::UnsupportedUrl);
  // Wanted for plain http: too, whose redirections may lead to https:.
  const std::optional<QSslConfiguration> tls = co_await trustedTlsConfiguration(certificateFile_);
  if (!tls) co_return failure(Kind::Cancelled);

  // Once more, without validators, when the server said "not modified" of a kept answer whose
  // body turned out not whole.
  for (int ask = 1;; ++ask) {
    if (control && control->isCancelled()) co_return failure(Kind::Cancelled);
    // Main thread only: filled by the completion's event, read once resumed.
    std::optional<Outcome> outcome;
    co_await suspendWithControl([&](const TaskHandle& taskControl, auto resume) {
      auto ticket = std::make_shared<Ticket>();
      Completion complete = [&outcome, resume = std::move(resume)](Outcome done) mutable {
        network_thread::postToMain(
            [&outcome, resume = std::move(resume), done = std::move(done)]() mutable {
              QUILLNEST_ASSERT_MAIN_THREAD();
              outcome = std::move(done);
              resume();
            });
      };
      network_thread::post([side = side_, url, tls = *tls, cache = cache_,
                            largestBody = largestBody_, idleTimeout, ticket,
                            complete = std::move(complete)]() mutable {
        side->send(url, tls, cache, largestBody, idleTimeout, ticket, std::move(complete));
      });
      if (taskControl) {
        taskControl->setCancelHook([ticket] {
          network_thread::post([ticket] {
            QUILLNEST_ASSERT_NETWORK_THREAD();
            if (const std::shared_ptr<Exchange> exchange = ticket->exchange.lock()) {
              exchange->interrupt(Kind::Cancelled);
            }
          });
        });
      }
    });
    // Cancelled while the request was on its way: the answer may have been finished already,
    // but the caller asked for none.
    if ((control && control->isCancelled()) || !outcome) co_return failure(Kind::Cancelled);
    if (ask == 1 && outcome->keptWasDamaged) continue;
    co_return std::move(outcome->result);
  }
}

}  // namespace quillnest
