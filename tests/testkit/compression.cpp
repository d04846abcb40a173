/*
 * Wraps serving::gzipped for Qt byte arrays at zlib's highest level; a failed compression comes
 * back as an empty array, which no gzip stream is.
 */
#include "tests/testkit/compression.h"

#include "tools/feed_serving.h"

#include <string_view>

namespace quillnest::testing {

QByteArray gzipped(const QByteArray& data) {
  const std::optional<std::string> compressed =
      serving::gzipped(std::string_view(data.constData(), static_cast<std::size_t>(data.size())),
                       Z_BEST_COMPRESSION);
  return compressed ? QByteArray::fromStdString(*compressed) : QByteArray();
}

}  // namespace quillnest::testing
