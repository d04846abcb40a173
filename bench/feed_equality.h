#pragma once
// Whether another decoder's entries are, byte for byte, the entries that the app decoded.

#include "bench/qjson_feed_route.h"
#include "bench/rapidjson_feed_route.h"
#include "model/diary_entry.h"

#include <string>
#include <vector>

namespace quillnest::bench {

// Empty when equal, else what differs first.
std::string differenceFrom(const std::vector<DiaryEntry>& ours, const QtDiaryFeed& theirs);
std::string differenceFrom(const std::vector<DiaryEntry>& ours, const StdDiaryFeed& theirs);

}  // namespace quillnest::bench
