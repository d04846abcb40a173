#pragma once
// The HTTP cache of the shared session, as a phone platform's URL session has one by default,
// for what this app fetches: a feed that the server sends with a validator (an ETag or a
// Last-Modified date). Its last answer is kept on disk in the user's cache folder, within a
// bound; the next request for the same address asks for it only if it changed
// (If-None-Match, If-Modified-Since), and when the server answers 304 "not modified" no body
// travels: the answer handed on is the kept one, status 200 and its body, exactly as if it had
// come again.
//
// A kept answer is never used without asking the server first, so a refresh always shows what
// the server has now. Not kept: answers without validators, "Cache-Control: no-store", answers
// that vary with request headers other than Accept-Encoding, answers that came after a
// redirection, and bodies larger than the bound.
//
// The kept feeds are the user's private diary: the folders the cache makes and its files are
// for the user alone (0700 and 0600, whatever the umask), and no user name or password of an
// address is written into them. An answer is written aside and renamed into place, so that
// its name never holds half an answer. See docs/http-cache.md.
//
// Qt's own cache (a QNetworkDiskCache set on the manager) would not do here: Qt 6.4 keeps no
// compressed answer whose body is read while it arrives, which the session does to hold its
// cap on the size of a body.

#include "platform/network/http_session.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkReply;
class QNetworkRequest;

namespace quillnest {

class HttpCache {
 public:
  // The app's folder "http" in the user's cache location; empty when there is none.
  static QString defaultFolder();
  // Room for two answers of the largest size that a session accepts: a new one is written
  // beside the one it replaces.
  static constexpr qint64 kDefaultLargestSize = 2 * HttpSession::kDefaultLargestBody;

  // A cache in `folder` (made when needed) whose files take at most `largestSize` bytes: the
  // answers kept longest ago go first. Without a folder nothing is kept.
  explicit HttpCache(QString folder, qint64 largestSize = kDefaultLargestSize);
  virtual ~HttpCache() = default;
  HttpCache(const HttpCache&) = delete;
  HttpCache& operator=(const HttpCache&) = delete;

  // The kept answer for `url`: its validators, and its body still to be read.
  struct Kept {
    QByteArray entityTag;     // empty when the answer had none
    QByteArray lastModified;  // likewise
    std::shared_ptr<QFile> file;
    qint64 bodyOffset = 0;
    qint64 bodyLength = 0;  // what the file holds after the offset
    quint32 bodyChecksum = 0;
  };
  // Nothing when no answer is kept for `url`. A file that is cut short, has grown, claims a
  // body larger than the bound, or is not of this build's form is dropped, so that the request
  // goes without validators. A symbolic link in the folder's place is not used at all.
  std::optional<Kept> find(const QUrl& url) const;
  // The kept body, when it is whole: of its length, with its checksum.
  static std::optional<QByteArray> readBody(const Kept& kept);
  // Keeps `body` as the answer for `url`, in place of any other. Virtual so that a test can hold
  // a write while the session goes on.
  virtual void keep(const QUrl& url, const QByteArray& entityTag, const QByteArray& lastModified,
                    const QByteArray& body);
  void forget(const QUrl& url);

 private:
  bool folderIsOurs() const;
  QString fileFor(const QUrl& url) const;
  void trim(const QString& newest) const;

  QString folder_;
  qint64 largestSize_;
  // The file name of the address named last: with credentials, it takes a while to work out.
  mutable QByteArray namedAddress_;
  mutable QString name_;
};

// One request's use of a cache, from before it is sent until its answer is complete.
class CachedRequest {
 public:
  // Asks for the kept answer of `request`'s address only if it changed. With no cache, does
  // nothing.
  CachedRequest(HttpCache* cache, QNetworkRequest& request);

  // The answer to hand on, once `reply` (to the request above) is complete: a 304 to a request
  // that named a kept answer becomes that answer; a 200 is to be kept when it may be, and only
  // when `provenWhole`: its body was counted to its announced length or its compressed stream's
  // end (a chunked body's own framing Qt keeps to itself, and takes a close for its end). One
  // that may not be kept is forgotten here.
  HttpAnswer settle(const QNetworkReply& reply, HttpAnswer answer, bool provenWhole = true);
  // Writes the 200 that settle() found worth keeping, if any, in place of the answer kept
  // before: called once that answer has been handed on, since the checksum and the write of a
  // large body take a while. The body is shared with the answer handed on, not copied; both
  // only read it. Until the write ends, the folder holds the answer kept before, whole.
  void keepSettled();

  // Whether the server answered 304 for a kept answer whose body turned out not whole, or with
  // the ETag of another answer: the kept one was dropped, and only a request without
  // validators can bring the feed.
  bool keptWasDamaged() const { return keptWasDamaged_; }

 private:
  HttpCache* cache_;
  QUrl url_;
  std::optional<HttpCache::Kept> kept_;  // opened before sending: removal cannot take it away
  bool keptWasDamaged_ = false;
  // The answer settle() found worth keeping, until keepSettled() writes it.
  struct ToKeep {
    QByteArray entityTag;
    QByteArray lastModified;
    QByteArray body;
  };
  std::optional<ToKeep> toKeep_;
};

}  // namespace quillnest
