#include "platform/http_session.h"

#include "platform/http_cache.h"
#include "platform/trust_store.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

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

// Whether the reply's Content-Length is the length of a body we would hold: the body arrives as
// it is sent, and there is one. A 304 or a 204 has none, though a 304 may announce the length
// of the answer it stands for.
bool announcesItsBody(const QNetworkReply& reply) {
  const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status == 204 || status == 304) return false;
  const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
  return encoding.isEmpty() || encoding == "identity";
}

// `body`: the whole body, as read while it arrived.
HttpResult resultOf(QNetworkReply& reply, QByteArray body) {
  const QNetworkReply::NetworkError error = reply.error();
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

// One request in flight. It ends exactly once, with whichever comes first: the reply
// finishing, the idle timer running out, or the awaiting task being cancelled.
class Exchange : public std::enable_shared_from_this<Exchange> {
 public:
  Exchange(qint64 largestBody, std::shared_ptr<CachedRequest> cached)
      : largestBody_(largestBody), cached_(std::move(cached)) {}

  void start(QNetworkAccessManager& manager, const QNetworkRequest& request,
             std::chrono::milliseconds idleTimeout, std::function<void()> resume) {
    resume_ = std::move(resume);
    reply_ = manager.get(request);
    QNetworkReply* reply = reply_;
    // The reply keeps the exchange alive until it is gone itself.
    const std::shared_ptr<Exchange> self = shared_from_this();
    QObject::connect(reply, &QNetworkReply::finished, reply, [self] { self->onFinished(); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [self] {
      self->noteArrival();
      self->checkAnnouncedLength();
    });
    QObject::connect(reply, &QNetworkReply::redirected, reply, [self] { self->noteArrival(); });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [self] {
      self->noteArrival();
      self->takeArrivedBytes();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [self] { self->noteArrival(); });

    idleTimer_.setSingleShot(true);
    idleTimer_.setInterval(idleTimeout);
    // The timer dies with the exchange, so a plain pointer cannot outlive it.
    QObject::connect(&idleTimer_, &QTimer::timeout, &idleTimer_,
                     [this] { interrupt(Kind::TimedOut); });
    idleTimer_.start();
  }

  // Stops the request on our side: the reply is aborted and the exchange ends as `kind`.
  void interrupt(Kind kind) {
    if (result_) return;
    const std::shared_ptr<Exchange> self = shared_from_this();
    const CallScope scope(*this);
    interruptedAs_ = kind;
    // Qt emits finished() from inside abort(); onFinished() then reads interruptedAs_.
    if (reply_) reply_->abort();
    finish(failure(kind));
  }

  HttpResult takeResult() { return std::move(*result_); }

 private:
  // Marks a call of ours into Qt, during which the task must not be resumed: its code would
  // run inside Qt's own call.
  class CallScope {
   public:
    explicit CallScope(Exchange& exchange) : exchange_(exchange) { ++exchange_.callDepth_; }
    ~CallScope() { --exchange_.callDepth_; }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

   private:
    Exchange& exchange_;
  };

  // Some bytes came in: the line is alive.
  void noteArrival() {
    if (!result_) idleTimer_.start();
  }

  // A body announced as longer than the cap is refused before any of it is read.
  void checkAnnouncedLength() {
    if (result_ || !reply_ || !announcesItsBody(*reply_)) return;
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid()) return;
    if (length.toLongLong() > largestBody_) {
      interrupt(Kind::AnswerTooLarge);
    } else if (length.toLongLong() > body_.capacity()) {
      // Room for all of it at once, rather than growing it step by step as it comes.
      body_.reserve(static_cast<qsizetype>(length.toLongLong()));
    }
  }

  // Moves what has arrived out of Qt's buffer into the body, one byte past the cap at most: that
  // byte tells that the body is too large, and nothing more is ever held.
  void takeArrivedBytes() {
    if (result_ || !reply_) return;
    const qint64 room = largestBody_ - body_.size();
    const qint64 wanted = std::min(room + 1, reply_->bytesAvailable());
    if (wanted > 0) {
      // Read straight into the body, without a buffer of its own for each piece.
      const qsizetype had = body_.size();
      body_.resize(had + static_cast<qsizetype>(wanted));
      const qint64 read = reply_->read(body_.data() + had, wanted);
      body_.resize(had + static_cast<qsizetype>(std::max<qint64>(read, 0)));
    }
    if (body_.size() > largestBody_) interrupt(Kind::AnswerTooLarge);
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
    HttpResult result = resultOf(*reply_, std::exchange(body_, QByteArray()));
    if (auto* answer = std::get_if<HttpAnswer>(&result)) {
      *answer = cached_->settle(*reply_, std::move(*answer));
    }
    finish(std::move(result));
  }

  void finish(HttpResult result) {
    if (result_) return;
    result_ = std::move(result);
    idleTimer_.stop();
    if (reply_) reply_->deleteLater();
    std::function<void()> resume = std::exchange(resume_, nullptr);
    if (!resume) return;
    if (callDepth_ > 0) {
      QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(resume),
                                Qt::QueuedConnection);
    } else {
      resume();
    }
  }

  const qint64 largestBody_;
  const std::shared_ptr<CachedRequest> cached_;
  QByteArray body_;
  QPointer<QNetworkReply> reply_;
  QTimer idleTimer_;
  std::optional<Kind> interruptedAs_;
  std::optional<HttpResult> result_;
  std::function<void()> resume_;
  int callDepth_ = 0;
};

}  // namespace

HttpSession& HttpSession::shared() {
  // Never destroyed: requests may still be winding down while the process exits, and the
  // session must not go away under them. Its manager, though, ends with the application: the
  // manager runs a thread of its own, which must not outlive the application object, or a late
  // event of that thread is delivered into an application that is being torn down. Requests
  // still in flight first end as cancelled, as when their task is cancelled, so that every
  // task waiting on one runs to its end.
  static HttpSession* const session = [] {
    auto* made = new HttpSession();
    made->useCache(new HttpCache(HttpCache::defaultFolder()));
    qAddPostRoutine([] {
      std::unique_ptr<QNetworkAccessManager>& manager = shared().manager_;
      for (QNetworkReply* reply : manager->findChildren<QNetworkReply*>()) reply->abort();
      manager.reset();
    });
    return made;
  }();
  return *session;
}

HttpSession::HttpSession(qint64 largestBody)
    : manager_(std::make_unique<QNetworkAccessManager>()),
      certificateFile_(qEnvironmentVariable("SSL_CERT_FILE")),
      largestBody_(largestBody) {
  prepareTrustedTlsConfiguration(certificateFile_);
}

HttpSession::~HttpSession() = default;

QNetworkAccessManager& HttpSession::manager() { return *manager_; }

Task<HttpResult> HttpSession::get(QUrl url, std::chrono::milliseconds idleTimeout) {
  const TaskHandle control = co_await currentTaskControl();
  if (control && control->isCancelled()) co_return failure(Kind::Cancelled);
  // Qt would only say that the protocol "" is unknown.
  if (!url.isValid() || url.isRelative()) co_return failure(Kind::UnsupportedUrl);
  // Wanted for plain http: too, whose redirections may lead to https:.
  const std::optional<QSslConfiguration> tls = co_await trustedTlsConfiguration(certificateFile_);
  if (!tls) co_return failure(Kind::Cancelled);

  // Once more, without validators, when the server said "not modified" of a kept answer whose
  // body turned out not whole.
  for (int ask = 1;; ++ask) {
    if (control && control->isCancelled()) co_return failure(Kind::Cancelled);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::PreferNetwork);
    request.setSslConfiguration(*tls);
    // Qt's own guard against compression bombs is a ratio, which also refuses a large feed
    // that merely compresses well, and fails with words about decompression; the cap on the
    // decoded size is the guard instead.
    request.setDecompressedSafetyCheckThreshold(-1);

    auto cached = std::make_shared<CachedRequest>(cache_, request);
    const auto exchange = std::make_shared<Exchange>(largestBody_, cached);
    co_await suspendWithControl([&](const TaskHandle& taskControl, auto resume) {
      exchange->start(*manager_, request, idleTimeout, std::move(resume));
      if (taskControl) {
        taskControl->setCancelHook([weak = std::weak_ptr<Exchange>(exchange)] {
          if (const std::shared_ptr<Exchange> live = weak.lock()) live->interrupt(Kind::Cancelled);
        });
      }
    });
    if (ask == 1 && cached->keptWasDamaged()) continue;
    co_return exchange->takeResult();
  }
}

}  // namespace quillnest
