// libFuzzer target: the HTTP cache's reader (HttpCache::find and the kept answer's header), over
// any bytes that a crash, a full disk, another program or an older build can leave in its folder.
//
// Each input is tried twice in a scratch cache folder: written as the kept answer of one
// address, and as a cut of the answer that the cache itself keeps with the input as its body
// (cut where a hash of the input says). Promises:
// - find() never crashes, and what it finds holds, after its header, exactly the body length
//   that the header says;
// - a file that find() does not take is dropped, so that the next request goes without
//   validators;
// - a 304 answered for what find() took is handed on as the kept body only when that body is
//   whole, of its length and with its CRC-32 (checked here with zlib itself); otherwise it
//   stays a 304, and the entry is dropped;
// - every cut of a whole answer short of its end is dropped, and the whole one gives back the
//   very body that was kept.

#include "fuzz/kept_address.h"
#include "platform/network/http_cache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QUrl>

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

using namespace quillnest;

[[noreturn]] void broken(const char* promise) {
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

// The server's "not modified", as the session hands it to the cache.
class NotModifiedReply final : public QNetworkReply {
 public:
  NotModifiedReply() {
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 304);
    setFinished(true);
  }
  void abort() override {}

 protected:
  qint64 readData(char*, qint64) override { return -1; }
};

struct World {
  int argc = 1;
  char name[18] = "http_cache_fuzzer";
  char* argv[2] = {name, nullptr};
  QCoreApplication app{argc, argv};
  QTemporaryDir scratch;
  QString folder = scratch.filePath(QStringLiteral("http"));
  HttpCache cache{folder};
  QUrl address{QString::fromLatin1(fuzzing::kKeptAddress)};
  QString file;  // the kept answer's name for the address

  World() {
    cache.keep(address, "\"x\"", {}, "x");
    const QStringList kept = QDir(folder).entryList({QStringLiteral("*.answer")}, QDir::Files);
    if (!scratch.isValid() || kept.size() != 1) broken("a scratch cache to read");
    file = QDir(folder).filePath(kept.front());
  }
};

World& world() {
  static World* const made = new World;  // never destroyed: Qt's own end would race the fuzzer's
  return *made;
}

void writeKept(const QByteArray& bytes) {
  QFile out(world().file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
    broken("the scratch file is written");
  }
}

QByteArray readKept() {
  QFile in(world().file);
  return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The length and checksum that the header of `file` says, its body starting at `offset`: the
// line just before the body.
std::pair<qint64, quint32> declaredBody(const QByteArray& file, qint64 offset) {
  const qsizetype start = file.lastIndexOf('\n', offset - 2) + 1;
  const QList<QByteArray> parts = file.mid(start, offset - 1 - start).split(' ');
  if (parts.size() != 2) broken("a found answer has a length line");
  return {parts[0].toLongLong(), static_cast<quint32>(parts[1].toULong(nullptr, 16))};
}

quint32 crc32Of(const QByteArray& bytes) {
  return static_cast<quint32>(crc32_z(crc32_z(0, nullptr, 0),
                                      reinterpret_cast<const Bytef*>(bytes.constData()),
                                      static_cast<z_size_t>(bytes.size())));
}

// Reads what is in the folder now, as a request and its 304 would; the body handed on, when
// one is.
std::optional<QByteArray> readAsA304() {
  World& w = world();
  const QByteArray bytes = readKept();
  const std::optional<HttpCache::Kept> kept = w.cache.find(w.address);
  if (!kept) {
    if (QFile::exists(w.file)) broken("a file that is not taken is dropped");
    QNetworkRequest request(w.address);
    CachedRequest cached(&w.cache, request);
    if (request.hasRawHeader("If-None-Match") || request.hasRawHeader("If-Modified-Since")) {
      broken("a dropped answer sends no validators");
    }
    return std::nullopt;
  }
  if (kept->bodyOffset < 0 || kept->bodyOffset > bytes.size() ||
      kept->bodyLength != bytes.size() - kept->bodyOffset) {
    broken("a found answer holds the length it says");
  }
  if (!bytes.startsWith("quillnest-http-cache 2\n")) broken("a found answer is of this form");
  const auto [length, checksum] = declaredBody(bytes, kept->bodyOffset);
  if (length != kept->bodyLength || checksum != kept->bodyChecksum) {
    broken("a found answer is what its header says");
  }

  QNetworkRequest request(w.address);
  CachedRequest cached(&w.cache, request);
  const HttpAnswer answer = cached.settle(NotModifiedReply(), HttpAnswer{304, {}});
  // A kept answer whose validators are not well formed is not asked about: the request goes
  // without them, and a 304 to it speaks for nothing kept.
  if (!request.hasRawHeader("If-None-Match") && !request.hasRawHeader("If-Modified-Since")) {
    if (answer.status != 304) broken("a kept answer not asked about is not handed on");
    return std::nullopt;
  }
  const QByteArray tail = bytes.mid(kept->bodyOffset);
  const bool whole = crc32Of(tail) == checksum;
  if (answer.status == 200) {
    if (!whole || answer.body != tail) broken("a 304 hands on the kept body only when whole");
    return answer.body;
  }
  if (answer.status != 304 || whole) broken("a whole kept body is handed on");
  if (!cached.keptWasDamaged() || QFile::exists(w.file)) broken("a damaged body is dropped");
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World& w = world();
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  writeKept(input);
  readAsA304();

  // The input as a body, kept by the cache itself, then cut.
  w.cache.keep(w.address, "\"fuzz\"", "Fri, 18 Dec 2026 12:00:00 GMT", input);
  const QByteArray whole = readKept();
  if (whole.isEmpty()) broken("the cache keeps an answer");
  const qsizetype cut = static_cast<qsizetype>(qHash(input) % static_cast<size_t>(whole.size()));
  writeKept(whole.left(cut));
  if (readAsA304()) broken("a cut answer is dropped");
  writeKept(whole);
  if (readAsA304() != input) broken("a whole answer gives back its body");
  return 0;
}
