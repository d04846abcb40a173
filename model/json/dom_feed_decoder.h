#pragma once
// The thorough decoder: simdjson's DOM reads and checks the whole body first, then one walk
// fills the entries, copying their texts into an arena. It says exactly what is wrong with a
// feed that fails; decodeFeed() uses it for every body that its fast walk does not accept.

#include "model/feed_decoder.h"

#include <string_view>

namespace quillnest {

FeedDecodeResult decodeFeedWithDom(std::string_view body);

}  // namespace quillnest
