#include "platform/network/http_cache.h"

#include "platform/network/http_validators.h"
#include "platform/settings/user_defaults.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPasswordDigestor>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace quillnest {
namespace {

// A kept answer is one file: this line; the address (without user name or password), the ETag,
// the Last-Modified date, one line each; a line with the body's length in bytes and its CRC-32
// (eight hex digits); then the body. A file of any other form, an older build's included, is
// dropped when it is found.
constexpr char kFormat[] = "quillnest-http-cache 2\n";
constexpr qint64 kLongestLine = 16 * 1024;
const QString kSuffix = QStringLiteral(".answer");
// An answer being written, under a name of its own until it is whole.
const QString kPartSuffix = QStringLiteral(".part");
// A part older than this was left by a writer that died.
constexpr qint64 kAbandonedPartSeconds = 60 * 60;

// The kept feeds are the user's private diary: for the user alone, whatever the umask.
constexpr QFile::Permissions kPrivateFolder =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;

// A user name or password costs this many rounds of hashing to try against a file's name.
constexpr int kCredentialRounds = 10000;

// Makes `folder` and every missing folder above it private. A mask can only take permissions
// away, so none of them is ever open to others; they are then set exactly, in case the mask
// took the owner's own.
bool makeMissingFolders(const QString& folder) {
  if (QFileInfo(folder).isDir()) return true;
  const QString parent = QFileInfo(folder).absolutePath();
  if (parent != QFileInfo(folder).absoluteFilePath() && !makeMissingFolders(parent)) return false;
  if (!QDir().mkdir(folder, kPrivateFolder) && !QFileInfo(folder).isDir()) return false;
  return QFile::setPermissions(folder, kPrivateFolder);
}

quint32 checksumOf(const QByteArray& body) {
  return static_cast<quint32>(crc32_z(crc32_z(0, nullptr, 0),
                                      reinterpret_cast<const Bytef*>(body.constData()),
                                      static_cast<z_size_t>(body.size())));
}

QByteArray lengthLine(const QByteArray& body) {
  return QByteArray::number(body.size()) + ' ' +
         QByteArray::number(checksumOf(body), 16).rightJustified(8, '0') + '\n';
}

// Reads `text`, a length line without its line break, as written by lengthLine(): nothing when
// it is not exactly of that form.
std::optional<std::pair<qint64, quint32>> parseLengthLine(const QByteArray& text) {
  const qsizetype space = text.indexOf(' ');
  const QByteArray length = text.left(space), checksum = text.mid(space + 1);
  // Plain decimal digits, few enough for any file, and eight lower-case hex digits.
  if (space < 1 || length.size() > 15 || checksum.size() != 8) return std::nullopt;
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const auto isHex = [&](char c) { return isDigit(c) || (c >= 'a' && c <= 'f'); };
  if (!std::all_of(length.begin(), length.end(), isDigit) ||
      !std::all_of(checksum.begin(), checksum.end(), isHex)) {
    return std::nullopt;
  }
  return std::pair{length.toLongLong(), static_cast<quint32>(checksum.toULong(nullptr, 16))};
}

// The address as it is written into a kept answer: without user name or password.
QByteArray storedAddress(const QUrl& url) { return url.adjusted(QUrl::RemoveUserInfo).toEncoded(); }

// Whether the comma-separated header `value` names `token` (case-insensitive).
bool namesToken(const QByteArray& value, QByteArrayView token) {
  for (const QByteArray& item : value.split(',')) {
    const QByteArray name = item.trimmed();
    const qsizetype parameters = name.indexOf('=');
    const QByteArray bare = (parameters < 0 ? name : name.left(parameters)).trimmed();
    if (bare.compare(token, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// Whether two entity tags name the same answer, as If-None-Match compares them: a weak tag
// ("W/" before it) matches its strong twin (RFC 9110, 8.8.3.2).
bool sameEntity(const QByteArray& a, const QByteArray& b) {
  const auto opaque = [](const QByteArray& tag) {
    const QByteArray trimmed = tag.trimmed();
    return trimmed.startsWith("W/") ? trimmed.mid(2) : trimmed;
  };
  return opaque(a) == opaque(b);
}

// The validators of an answer that the cache keeps and sends back: those of their own form, so
// that neither a server's nor a damaged file's bytes reach Qt's parsers or the next request.
QByteArray entityTagOf(const QByteArray& value) {
  const QByteArray tag = value.trimmed();
  return isEntityTag(tag) ? tag : QByteArray();
}
QByteArray dateOf(const QByteArray& value) {
  const QByteArray date = value.trimmed();
  return isHttpDate(date) ? date : QByteArray();
}

// Whether a 200 answer may be kept for revalidation (it has a validator of its own form).
bool mayKeep(const QNetworkReply& reply, const QUrl& requested) {
  if (entityTagOf(reply.rawHeader("ETag")).isEmpty() &&
      dateOf(reply.rawHeader("Last-Modified")).isEmpty()) {
    return false;
  }
  if (namesToken(reply.rawHeader("Cache-Control"), "no-store")) return false;
  // Every request of the session sends the same Accept-Encoding, and nothing else that a
  // server could vary by.
  for (const QByteArray& item : reply.rawHeader("Vary").split(',')) {
    const QByteArray name = item.trimmed();
    if (!name.isEmpty() && name.compare("Accept-Encoding", Qt::CaseInsensitive) != 0) return false;
  }
  return reply.url() == requested;
}

}  // namespace

QString HttpCache::defaultFolder() {
  // Named like the settings, whatever names the program runs under: the checker shares the
  // app's cache.
  const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (location.isEmpty()) return {};
  const QString name = QString::fromUtf16(kAppName);
  return location + u'/' + name + u'/' + name + QStringLiteral("/http");
}

HttpCache::HttpCache(QString folder, qint64 largestSize)
    : folder_(std::move(folder)), largestSize_(largestSize) {}

// Named by a hash of the whole address, credentials included, so that the answer for one user
// never stands in for another's. With credentials the hash is a slow one: the name must not
// let anyone who can read it try passwords cheaply. It is worked out once per address.
QString HttpCache::fileFor(const QUrl& url) const {
  const QByteArray address = url.toEncoded();
  if (address != namedAddress_) {
    const QByteArray hash =
        url.userInfo().isEmpty()
            ? QCryptographicHash::hash(address, QCryptographicHash::Sha256)
            : QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, address,
                                                 "quillnest-http-cache " + storedAddress(url),
                                                 kCredentialRounds, 32);
    namedAddress_ = address;
    name_ = QString::fromLatin1(hash.toHex()) + kSuffix;
  }
  return folder_ + u'/' + name_;
}

// A symbolic link in the cache folder's place was not made by the cache: the files must not go
// wherever it points, nor its target be made private. Without it the cache works without files.
bool HttpCache::folderIsOurs() const {
  return !folder_.isEmpty() && !QFileInfo(folder_).isSymLink();
}

std::optional<HttpCache::Kept> HttpCache::find(const QUrl& url) const {
  if (!folderIsOurs()) return std::nullopt;
  const QString path = fileFor(url);
  auto file = std::make_shared<QFile>(path);
  if (!file->open(QIODevice::ReadOnly)) return std::nullopt;
  const auto line = [&] {
    QByteArray text = file->readLine(kLongestLine);
    return text.endsWith('\n') ? std::optional<QByteArray>(text.chopped(1)) : std::nullopt;
  };
  const std::optional<QByteArray> format = line(), address = line(), tag = line(),
                                  modified = line(), length = line();
  const auto [bodyLength, bodyChecksum] =
      length ? parseLengthLine(*length).value_or(std::pair{qint64(-1), quint32(0)})
             : std::pair{qint64(-1), quint32(0)};
  // Cut short, grown, of another form or of another address (which could only come of a copy):
  // not an answer, and never to be asked for by its validators.
  // A length past the bound is no answer the cache kept: refused before a byte of it is read.
  if (!format || *format + '\n' != kFormat || !address || *address != storedAddress(url) || !tag ||
      !modified || bodyLength < 0 || bodyLength > largestSize_ ||
      file->size() - file->pos() != bodyLength) {
    file->close();
    QFile::remove(path);
    return std::nullopt;
  }
  return Kept{*tag, *modified, file, file->pos(), bodyLength, bodyChecksum};
}

std::optional<QByteArray> HttpCache::readBody(const Kept& kept) {
  QFile& file = *kept.file;
  // The file may have been cut or grown since it was found.
  if (file.size() != kept.bodyOffset + kept.bodyLength || !file.seek(kept.bodyOffset)) {
    return std::nullopt;
  }
  QByteArray body;
  body.reserve(static_cast<qsizetype>(kept.bodyLength) + HttpAnswer::kRoomAfterBody);
  body.resize(static_cast<qsizetype>(kept.bodyLength));
  if (file.read(body.data(), kept.bodyLength) != kept.bodyLength ||
      checksumOf(body) != kept.bodyChecksum) {
    return std::nullopt;
  }
  return body;
}

void HttpCache::keep(const QUrl& url, const QByteArray& entityTag, const QByteArray& lastModified,
                     const QByteArray& body) {
  if (!folderIsOurs()) return;
  if (body.size() > largestSize_ || entityTag.contains('\n') || lastModified.contains('\n')) {
    forget(url);
    return;
  }
  if (!makeMissingFolders(folder_) || !QFile::setPermissions(folder_, kPrivateFolder)) return;
  // Written aside, under a name no other writer uses (the checker shares this cache), and
  // renamed over the old answer in one step: a reader sees the old answer or the new one, and
  // a writer that dies half-way leaves only its part. Not forced to the disk (as QSaveFile
  // would), since a cache lost in a crash costs one full download.
  const QString target = fileFor(url);
  QTemporaryFile file(folder_ + QStringLiteral("/XXXXXX") + kPartSuffix);
  if (!file.open() || !file.setPermissions(kPrivateFile)) return;
  const bool written = file.write(kFormat) >= 0 && file.write(storedAddress(url) + '\n') >= 0 &&
                       file.write(entityTag + '\n') >= 0 && file.write(lastModified + '\n') >= 0 &&
                       file.write(lengthLine(body)) >= 0 && file.write(body) == body.size();
  file.close();
  if (!written || file.error() != QFileDevice::NoError ||
      std::rename(QFile::encodeName(file.fileName()).constData(),
                  QFile::encodeName(target).constData()) != 0) {
    return;  // the part goes with `file`
  }
  file.setAutoRemove(false);
  trim(target);
}

void HttpCache::forget(const QUrl& url) {
  if (folderIsOurs()) QFile::remove(fileFor(url));
}

void HttpCache::trim(const QString& newest) const {
  const QDateTime abandoned = QDateTime::currentDateTimeUtc().addSecs(-kAbandonedPartSeconds);
  for (const QFileInfo& part : QDir(folder_).entryInfoList({u'*' + kPartSuffix}, QDir::Files)) {
    if (part.lastModified() < abandoned) QFile::remove(part.absoluteFilePath());
  }
  QFileInfoList files = QDir(folder_).entryInfoList({u'*' + kSuffix}, QDir::Files);
  std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
    return a.lastModified() > b.lastModified();
  });
  qint64 total = 0;
  for (const QFileInfo& info : files) {
    total += info.size();
    if (total > largestSize_ && info.absoluteFilePath() != QFileInfo(newest).absoluteFilePath()) {
      QFile::remove(info.absoluteFilePath());
      total -= info.size();
    }
  }
}

CachedRequest::CachedRequest(HttpCache* cache, QNetworkRequest& request)
    : cache_(cache), url_(request.url()) {
  if (!cache_) return;
  kept_ = cache_->find(url_);
  if (!kept_) return;
  // An older build kept whatever the server sent.
  const QByteArray tag = entityTagOf(kept_->entityTag), modified = dateOf(kept_->lastModified);
  if (tag.isEmpty() && modified.isEmpty()) {
    kept_.reset();
    return;
  }
  if (!tag.isEmpty()) request.setRawHeader("If-None-Match", tag);
  if (!modified.isEmpty()) request.setRawHeader("If-Modified-Since", modified);
}

HttpAnswer CachedRequest::settle(const QNetworkReply& reply, HttpAnswer answer, bool provenWhole) {
  if (!cache_) return answer;
  if (answer.status == 304 && kept_) {
    // A 304 that names another answer than the kept one (a server that changed its feed and
    // lost track, or a cache shared by mistake) does not speak for the kept body.
    const bool forTheKeptAnswer = !reply.hasRawHeader("ETag") || kept_->entityTag.isEmpty() ||
                                  sameEntity(reply.rawHeader("ETag"), kept_->entityTag);
    if (std::optional<QByteArray> body =
            forTheKeptAnswer ? HttpCache::readBody(*kept_) : std::nullopt) {
      return HttpAnswer{200, std::move(*body)};
    }
    // The kept body is not whole, or not the one the server means: the server's word stands,
    // and the next request asks for the whole answer again.
    cache_->forget(url_);
    keptWasDamaged_ = true;
    return answer;
  }
  if (answer.status == 200) {
    if (provenWhole && mayKeep(reply, url_)) {
      toKeep_ = ToKeep{entityTagOf(reply.rawHeader("ETag")),
                       dateOf(reply.rawHeader("Last-Modified")), answer.body};
    } else {
      cache_->forget(url_);
    }
  }
  return answer;
}

void CachedRequest::keepSettled() {
  if (const std::optional<ToKeep> keeping = std::exchange(toKeep_, std::nullopt)) {
    cache_->keep(url_, keeping->entityTag, keeping->lastModified, keeping->body);
  }
}

}  // namespace quillnest
