#pragma once
// The fast walk over a feed, with simdjson's On-Demand front end: the body is indexed once (by
// simdjson's fastest kernel for the processor) and read in place, and only read: texts without
// escapes point into the body, which the arena keeps, and those with escapes are unescaped into
// the arena. Besides them, only the entries' fields, their lists and one copy of each day and
// author go into the arena. No text's normal form is decided here but those of the days and
// authors (once each): the others are decided when compared or hashed, which most never are.
//
// It accepts only what the thorough decoder (dom_feed_decoder.h) accepts, with the same
// entries: every value is read and checked, those of ignored members too. On anything else,
// or anything unusual (deep nesting in an ignored member, say), it gives up, and decodeFeed()
// asks the thorough decoder, which also says what is wrong.

#include "model/diary_entry.h"
#include "model/json/text_arena.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <span>

namespace quillnest {

// `body` is the JSON, followed by at least simdjson::SIMDJSON_PADDING readable bytes (whatever
// they hold), in memory that `arena` keeps. Nothing when the thorough decoder has to look at the
// body.
std::optional<DiaryResponse> walkFeed(std::span<const char> body, std::shared_ptr<TextArena> arena);

// An answer's body made ready for walkFeed(), and kept by a new arena. A body with the padding's
// room left in its allocation is kept as it is, even when it is shared with another holder (a
// writer of the cache, say): nothing writes it. Another one is grown first, which moves no bytes
// of a large body that nothing else holds.
struct WalkableBody {
  std::shared_ptr<TextArena> arena;
  std::span<const char> json;  // the body's own bytes, without the padding
};
WalkableBody prepareForWalk(QByteArray body);

}  // namespace quillnest
