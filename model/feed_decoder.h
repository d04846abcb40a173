#pragma once
// Decoding the diary feed: strict, whole or nothing.
//
// The body must be UTF-8 JSON whose top-level value is an object with an "entries" array of
// entry objects, each with the seven members of an entry, of exactly their types: no value is
// converted, null is a wrong value and not an absent one, names match exactly, other members
// are ignored. One bad entry fails the whole feed. A failure says, in Chinese, what was wrong
// and where: the JSON error and its byte offset, or the entry (position, and id when it has
// one) and the member.

#include "model/diary_entry.h"

#include <QByteArray>
#include <QString>

#include <string_view>
#include <variant>

namespace quillnest {

struct FeedDecodeFailure {
  QString description;
};

using FeedDecodeResult = std::variant<DiaryResponse, FeedDecodeFailure>;

// How far past its end decodeFeedBody() reads a body, without writing it: one whose allocation
// has this much room free after it is decoded where it lies, never copied.
inline constexpr qsizetype kFeedBodyReadAhead = 64;

FeedDecodeResult decodeFeed(std::string_view body);
// The same, for a body that the caller hands over: the entries keep it, and most of their texts
// point into it rather than into copies (the texts of one feed live as long as any of its
// entries). decodeFeed() copies its bytes once and goes this way.
FeedDecodeResult decodeFeedBody(QByteArray body);

}  // namespace quillnest
