#pragma once
// Finds where, and why, a text is not JSON (RFC 8259). The feed decoder's fast parser says only
// that a text is wrong; when it does, this slower, plain reader runs over the same bytes to tell
// the user where.

#include <QString>

#include <cstddef>
#include <optional>
#include <string_view>

namespace quillnest {

struct JsonSyntaxError {
  std::size_t offset = 0;  // of the first byte that cannot be read
  QString reason;          // in Chinese
};

// Nothing when `text` is one valid JSON text (nested at most `maxDepth` deep).
std::optional<JsonSyntaxError> locateJsonSyntaxError(std::string_view text,
                                                     std::size_t maxDepth = 1024);

}  // namespace quillnest
