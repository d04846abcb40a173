#include "model/feed_decoder.h"

#include "model/dom_feed_decoder.h"
#include "model/feed_walk.h"
#include "model/text_arena.h"

#include <simdjson.h>

#include <cstring>
#include <memory>

namespace quillnest {

FeedDecodeResult decodeFeed(std::string_view body) {
  QByteArray copy;
  copy.reserve(static_cast<qsizetype>(body.size() + simdjson::SIMDJSON_PADDING));
  copy.append(body.data(), static_cast<qsizetype>(body.size()));
  return decodeFeedBody(std::move(copy));
}

FeedDecodeResult decodeFeedBody(QByteArray body) {
  const qsizetype size = body.size();
  // The parser reads a little past the end; zeros there can never be taken for JSON. Growing a
  // large buffer in place moves no bytes.
  body.resize(size + static_cast<qsizetype>(simdjson::SIMDJSON_PADDING));
  std::memset(body.data() + size, 0, simdjson::SIMDJSON_PADDING);

  // Most texts stay where they are in the body; the entries' fields and lists take about an
  // eighth of its size.
  auto arena = std::make_shared<TextArena>(static_cast<std::size_t>(size) / 8);
  const std::span<char> json = arena->keep(std::move(body)).first(static_cast<std::size_t>(size));
  if (std::optional<DiaryResponse> feed = walkFeed(json, arena)) return std::move(*feed);
  return decodeFeedWithDom(std::string_view(json.data(), json.size()));
}

}  // namespace quillnest
