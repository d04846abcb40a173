/*
 * Decodes a feed by the fast walk first; when that gives nothing, the DOM decoder reads the same
 * bytes and gives the result or the failure.
 */
#include "model/feed_decoder.h"

#include "model/json/dom_feed_decoder.h"
#include "model/json/feed_walk.h"

#include <simdjson.h>

namespace quillnest {

static_assert(kFeedBodyReadAhead >= static_cast<qsizetype>(simdjson::SIMDJSON_PADDING));

FeedDecodeResult decodeFeed(std::string_view body) {
  QByteArray copy;
  // Room for the padding, so that prepareForWalk() need not grow this copy.
  copy.reserve(static_cast<qsizetype>(body.size() + simdjson::SIMDJSON_PADDING));
  copy.append(body.data(), static_cast<qsizetype>(body.size()));
  return decodeFeedBody(std::move(copy));
}

FeedDecodeResult decodeFeedBody(QByteArray body) {
  const WalkableBody prepared = prepareForWalk(std::move(body));
  if (std::optional<DiaryResponse> feed = walkFeed(prepared.json, prepared.arena)) {
    return std::move(*feed);
  }
  return decodeFeedWithDom(std::string_view(prepared.json.data(), prepared.json.size()));
}

}  // namespace quillnest
