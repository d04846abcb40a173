#pragma once
// The fast walk over a feed, with simdjson's On-Demand front end: the body is indexed once (by
// simdjson's fastest kernel for the processor) and read in place. No text is copied: texts
// point into the body, which the arena keeps, and escapes are undone there. Only the entries'
// fields, their lists and one copy of each day and author go into the arena.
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

// `body` is the JSON, followed by at least simdjson::SIMDJSON_PADDING zero bytes, in memory that
// `arena` keeps and that nothing else uses: the walk may rewrite texts in it, but only when it
// succeeds. Nothing when the thorough decoder has to look at the body.
std::optional<DiaryResponse> walkFeed(std::span<char> body, std::shared_ptr<TextArena> arena);

// An answer's body made ready for walkFeed(): padded with zeros, and kept by a new arena.
struct WalkableBody {
  std::shared_ptr<TextArena> arena;
  std::span<char> json;  // the body's own bytes, without the padding
};
WalkableBody prepareForWalk(QByteArray body);

}  // namespace quillnest
