#pragma once
// Diary feeds of any size for the benchmarks and the tests, shaped like real ones: about 40 days
// per 1,000 entries, five authors, Chinese titles, lists and bodies mixing Chinese, ASCII and
// emoji, some escapes, some members that the app ignores. The same arguments always give the
// same bytes.

#include <cstddef>
#include <cstdint>
#include <string>

namespace quillnest {

inline constexpr std::uint64_t kDefaultFeedSeed = 20261217;

// The JSON text of a feed of `entryCount` entries, in a shuffled day order as servers send it,
// indented like the sample feed.
std::string generateFeed(std::size_t entryCount, std::uint64_t seed = kDefaultFeedSeed);

}  // namespace quillnest
