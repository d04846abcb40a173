// Writes seeds for the cache reader's fuzzer: the files that the real cache keeps for a feed,
// with each kind of validator and with none of the body, so that mutations start from the
// real form.
//
//   cache_seed_writer FEED OUTPUT-FOLDER

#include "fuzz/kept_address.h"
#include "platform/network/http_cache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fputs("usage: cache_seed_writer FEED OUTPUT-FOLDER\n", stderr);
    return 2;
  }
  QFile feedFile(QString::fromLocal8Bit(argv[1]));
  if (!feedFile.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cache_seed_writer: cannot read %s\n", argv[1]);
    return 1;
  }
  const QByteArray feed = feedFile.readAll();
  const QDir output(QString::fromLocal8Bit(argv[2]));
  QTemporaryDir scratch;
  if (!scratch.isValid() || !output.mkpath(QStringLiteral("."))) return 1;

  const QUrl address(QString::fromLatin1(quillnest::fuzzing::kKeptAddress));
  struct Seed {
    const char* name;
    QByteArray entityTag, lastModified, body;
  };
  const Seed seeds[] = {
      {"etag", "\"sample-1\"", {}, feed},
      {"last-modified", {}, "Wed, 16 Dec 2026 10:00:00 GMT", feed},
      {"both", "W/\"sample-2\"", "Thu, 17 Dec 2026 09:30:00 GMT", feed},
      {"empty-body", "\"empty\"", {}, {}},
  };
  for (const Seed& seed : seeds) {
    const QString folder = scratch.filePath(QString::fromLatin1(seed.name));
    quillnest::HttpCache(folder).keep(address, seed.entityTag, seed.lastModified, seed.body);
    const QStringList kept = QDir(folder).entryList({QStringLiteral("*.answer")}, QDir::Files);
    const QString target = output.filePath(QStringLiteral("cache-%1").arg(seed.name));
    QFile::remove(target);
    if (kept.size() != 1 || !QFile::copy(QDir(folder).filePath(kept.front()), target)) {
      std::fprintf(stderr, "cache_seed_writer: the cache kept no answer for %s\n", seed.name);
      return 1;
    }
  }
  return 0;
}
