/*
 * Parks the calling thread until a permit comes; the body pointer is set before the count rises.
 */
#include "harness/held_cache.h"

namespace quillnest {

void HeldCache::keep(const QUrl& url, const QByteArray& entityTag, const QByteArray& lastModified,
                     const QByteArray& body) {
  lastBody_ = body.constData();
  ++asked_;
  gate_.acquire();
  HttpCache::keep(url, entityTag, lastModified, body);
  ++ended_;
}

}  // namespace quillnest
