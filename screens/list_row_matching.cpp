#include "screens/list_row_matching.h"

#include <algorithm>
#include <unordered_map>

namespace quillnest {
namespace {

using Rows = std::span<const MatchedRow>;

struct TextHash {
  std::size_t operator()(DiaryText text) const { return text.hash(); }
};

// The end of the day that starts at `begin`.
std::size_t endOfDay(Rows rows, std::size_t begin) {
  std::size_t end = begin;
  while (!rows[end].lastInDay) ++end;
  return end + 1;
}

// Clears the fewest matches that leave the others in increasing order: a longest increasing
// run of them is kept (patience sorting, n log n), and the rest become inserted rows.
void keepLongestIncreasing(std::span<std::size_t> matched) {
  std::size_t last = 0;
  bool seen = false, increasing = true;
  for (const std::size_t row : matched) {
    if (row == kInsertedRow) continue;
    if (seen && row <= last) {
      increasing = false;
      break;
    }
    last = row;
    seen = true;
  }
  if (increasing) return;

  // tails[k]: where, in `matched`, the smallest last row of an increasing run of k + 1 ends.
  std::vector<std::size_t> tails;
  std::vector<std::size_t> before(matched.size(), kInsertedRow);
  for (std::size_t at = 0; at < matched.size(); ++at) {
    if (matched[at] == kInsertedRow) continue;
    const auto place =
        std::lower_bound(tails.begin(), tails.end(), matched[at],
                         [&](std::size_t tail, std::size_t row) { return matched[tail] < row; });
    if (place != tails.begin()) before[at] = *(place - 1);
    if (place == tails.end()) {
      tails.push_back(at);
    } else {
      *place = at;
    }
  }
  std::vector<bool> kept(matched.size(), false);
  for (std::size_t at = tails.back(); at != kInsertedRow; at = before[at]) kept[at] = true;
  for (std::size_t at = 0; at < matched.size(); ++at) {
    if (!kept[at]) matched[at] = kInsertedRow;
  }
}

// The rows of one day that is in both lists: shown[shownBegin, shownEnd) and
// next[nextBegin, nextEnd).
void matchDay(Rows shown, std::size_t shownBegin, std::size_t shownEnd, Rows next,
              std::size_t nextBegin, std::size_t nextEnd, std::vector<std::size_t>& matched) {
  const std::size_t shownCount = shownEnd - shownBegin;
  const std::size_t nextCount = nextEnd - nextBegin;
  // Most days of most refreshes hold the same entries as before, in the same order.
  if (shownCount == nextCount) {
    std::size_t same = 0;
    while (same < nextCount &&
           shown[shownBegin + same].entry->id() == next[nextBegin + same].entry->id()) {
      ++same;
    }
    if (same == nextCount) {
      for (std::size_t k = 0; k < nextCount; ++k) matched[nextBegin + k] = shownBegin + k;
      return;
    }
  }

  // The shown rows of each id, first first: `firstWithId` holds the first not yet taken,
  // `following` the next one with the same id.
  std::unordered_map<DiaryText, std::size_t, TextHash> firstWithId;
  firstWithId.reserve(shownCount);
  std::vector<std::size_t> following(shownCount, kInsertedRow);
  for (std::size_t k = shownCount; k-- > 0;) {
    const auto [place, added] = firstWithId.try_emplace(shown[shownBegin + k].entry->id(), k);
    if (!added) {
      following[k] = place->second;
      place->second = k;
    }
  }
  for (std::size_t k = 0; k < nextCount; ++k) {
    const auto place = firstWithId.find(next[nextBegin + k].entry->id());
    if (place == firstWithId.end() || place->second == kInsertedRow) continue;
    matched[nextBegin + k] = shownBegin + place->second;
    place->second = following[place->second];
  }
  keepLongestIncreasing(std::span(matched).subspan(nextBegin, nextCount));
}

}  // namespace

std::vector<std::size_t> matchRows(Rows shown, Rows next) {
  std::vector<std::size_t> matched(next.size(), kInsertedRow);
  std::size_t s = 0, n = 0;
  while (s < shown.size() && n < next.size()) {
    const int order = DiaryText::compare(shown[s].entry->date(), next[n].entry->date());
    if (order > 0) {
      s = endOfDay(shown, s);  // a day that went
    } else if (order < 0) {
      n = endOfDay(next, n);  // a day that came
    } else {
      const std::size_t shownEnd = endOfDay(shown, s);
      const std::size_t nextEnd = endOfDay(next, n);
      matchDay(shown, s, shownEnd, next, n, nextEnd, matched);
      s = shownEnd;
      n = nextEnd;
    }
  }
  return matched;
}

}  // namespace quillnest
