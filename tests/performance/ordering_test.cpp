// The newest-day-first sort and the grouping by day count and number instead of comparing
// texts again and again; they must order exactly as a plain stable sort does.

#include "harness/feed_generator.h"
#include "model/feed_decoder.h"
#include "store/day_grouping.h"
#include "tests/testkit/entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillnest {
namespace {

using testing::idsOf;
using testing::shapeOf;

std::vector<std::string> plainSort(std::vector<DiaryEntry> entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const DiaryEntry& a, const DiaryEntry& b) {
    return DiaryText::compare(a.date(), b.date()) > 0;
  });
  return idsOf(entries);
}

// Each group as "day: id id id", grouped and ordered the plain way.
std::vector<std::string> plainGroups(const std::vector<DiaryEntry>& entries) {
  std::vector<std::vector<DiaryEntry>> groups;
  for (const DiaryEntry& entry : entries) {
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const auto& g) { return g.front().date() == entry.date(); });
    if (group == groups.end())
      groups.push_back({entry});
    else
      group->push_back(entry);
  }
  for (auto& group : groups) {
    std::stable_sort(group.begin(), group.end(), [](const DiaryEntry& a, const DiaryEntry& b) {
      return DiaryText::compare(a.author(), b.author()) < 0;
    });
  }
  std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
    return DiaryText::compare(a.front().date(), b.front().date()) > 0;
  });
  std::vector<std::string> result;
  for (const auto& group : groups) {
    std::string line = std::string(group.front().date().utf8()) + ":";
    for (const DiaryEntry& entry : group) line += " " + std::string(entry.id().utf8());
    result.push_back(line);
  }
  return result;
}

DiaryEntry make(const std::string& id, const std::string& author, const std::string& date) {
  return testing::entryOf(id, author, date);
}

std::vector<DiaryEntry> generated(std::size_t count, std::uint64_t seed) {
  FeedDecodeResult decoded = decodeFeed(generateFeed(count, seed));
  return std::move(std::get<DiaryResponse>(decoded).entries);
}

// The entries of two feeds, taken in turn: each feed numbers its days and authors from 1, so
// the same numbers stand for other texts.
std::vector<DiaryEntry> interleaved(std::vector<DiaryEntry> a, std::vector<DiaryEntry> b) {
  std::vector<DiaryEntry> result;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (i < b.size()) result.push_back(b[i]);
    if (i < a.size()) result.push_back(a[i]);
  }
  return result;
}

TEST(Ordering, SortsAndGroupsAsAPlainStableSort) {
  struct Case {
    const char* name;
    std::vector<DiaryEntry> entries;
  };
  const std::vector<Case> cases = {
      {"Generated", generated(2000, 5)},
      {"GeneratedSmall", generated(3, 9)},
      {"TwoFeeds", interleaved(generated(400, 11), generated(300, 12))},
      // Days and authors that are equal only when normalised; the group keeps the day as its
      // first entry wrote it.
      {"CanonicallyEqual",
       {make("1", "Zo\u00eb", "2026-12-0\u0301"), make("2", "Zoe\u0308", "2026-12-0\u0301"),
        make("3", "Zo\u00eb", "2026-12-1"), make("4", "zoe", "2026-12-0\u0301"),
        make("5", "Zoe\u0308", "2026-12-0\u0301"), make("6", "", "")}},
      // Days that share their first eight bytes, or differ only past them or by a zero byte,
      // and days whose bytes sort otherwise than their normal forms ("e\u0301" is after "f").
      {"PrefixesAndForms",
       {make("1", "a", "2026-12-1"), make("2", "a", "2026-12-10"),
        make("3", "a", std::string("2026-12-1\0", 10)), make("4", "a", "e\u0301"),
        make("5", "a", "f"), make("6", "a", "\u00e9x"), make("7", "a", "2026-12-10"),
        make("8", "e\u0301", "d"), make("9", "f", "d"), make("10", "2026-12", "d")}},
      {"OneDayManyAuthors",
       {make("1", "b", "d"), make("2", "a", "d"), make("3", "b", "d"), make("4", "A", "d"),
        make("5", "a", "d")}},
  };
  for (const Case& c : cases) {
    std::vector<DiaryEntry> sorted = c.entries;
    sortNewestDayFirst(sorted);
    EXPECT_EQ(idsOf(sorted), plainSort(c.entries)) << c.name;
    EXPECT_EQ(shapeOf(groupByDay(sorted)), plainGroups(sorted)) << c.name;
    EXPECT_EQ(shapeOf(groupByDay(c.entries)), plainGroups(c.entries)) << c.name << " unsorted";
  }
}

}  // namespace
}  // namespace quillnest
