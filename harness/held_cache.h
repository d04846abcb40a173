#pragma once
// An HTTP cache whose writes wait until the test lets them through, one at a time: the state a
// session is in while it still keeps an answer it has handed on. It notes the bytes each write
// was handed.

#include "platform/network/http_cache.h"

#include <atomic>
#include <semaphore>

namespace quillnest {

class HeldCache : public HttpCache {
 public:
  using HttpCache::HttpCache;

  void keep(const QUrl& url, const QByteArray& entityTag, const QByteArray& lastModified,
            const QByteArray& body) override;

  // Lets `writes` writes go on, those waiting and those to come. Any thread.
  void letThrough(int writes = 1) { gate_.release(writes); }
  // Writes asked for, and writes ended.
  int writesAsked() const { return asked_.load(); }
  int writesEnded() const { return ended_.load(); }
  // The first byte of the body that the last write asked for was handed.
  const char* lastBody() const { return lastBody_.load(); }

 private:
  // Rather than QSemaphore, whose hand-over ThreadSanitizer cannot see.
  std::counting_semaphore<> gate_{0};
  std::atomic<int> asked_ = 0;
  std::atomic<int> ended_ = 0;
  std::atomic<const char*> lastBody_ = nullptr;
};

}  // namespace quillnest
