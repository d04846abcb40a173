#include "store/day_grouping.h"

#include "model/distinct_texts.h"

#include <algorithm>
#include <cstdint>

namespace quillnest {
namespace {

// Sorts `members` (indices into entries) stably by `key`: small groups, the usual case, by
// insertion, which needs no buffer.
void stableSortBy(std::uint32_t* first, std::uint32_t* last,
                  const std::vector<std::uint32_t>& key) {
  if (last - first > 32) {
    std::stable_sort(first, last,
                     [&key](std::uint32_t a, std::uint32_t b) { return key[a] < key[b]; });
    return;
  }
  for (std::uint32_t* i = first + 1; i < last; ++i) {
    const std::uint32_t moving = *i;
    std::uint32_t* j = i;
    for (; j > first && key[*(j - 1)] > key[moving]; --j) *j = *(j - 1);
    *j = moving;
  }
}

}  // namespace

std::vector<DayGroup> groupByDay(const std::vector<DiaryEntry>& entries) {
  // Days and authors are few: each entry's day and author is looked up once among the
  // distinct ones, and from then on only their numbers are compared.
  const std::size_t count = entries.size();
  // Read first, in a loop that only reads: the entries' fields lie in their feed's order, which
  // is not this one, and this way many of them are fetched from memory at once.
  std::vector<DiaryText> dayText(count), authorText(count);
  for (std::size_t i = 0; i < count; ++i) {
    dayText[i] = entries[i].date();
    authorText[i] = entries[i].author();
  }
  DistinctTexts days, authors;
  std::vector<std::uint32_t> dayOf(count), authorOf(count);
  for (std::size_t i = 0; i < count; ++i) {
    dayOf[i] = days.numberOf(dayText[i]);
    authorOf[i] = authors.numberOf(authorText[i]);
  }
  // Each entry's author as its rank among the authors, ascending.
  std::vector<std::uint32_t> authorRank(authors.texts().size());
  const std::vector<std::uint32_t> authorOrder = authors.ascending();
  for (std::uint32_t rank = 0; rank < authorOrder.size(); ++rank)
    authorRank[authorOrder[rank]] = rank;
  for (std::uint32_t& author : authorOf) author = authorRank[author];

  // The entries of each day, in the order of `entries`, then by author (stable).
  const std::size_t dayCount = days.texts().size();
  std::vector<std::uint32_t> firstMember(dayCount + 1, 0);
  for (std::uint32_t day : dayOf) ++firstMember[day + 1];
  for (std::size_t day = 0; day < dayCount; ++day) firstMember[day + 1] += firstMember[day];
  std::vector<std::uint32_t> members(count);
  std::vector<std::uint32_t> nextMember(firstMember.begin(), firstMember.end() - 1);
  for (std::size_t i = 0; i < count; ++i)
    members[nextMember[dayOf[i]]++] = static_cast<std::uint32_t>(i);

  // Day texts are distinct, so this order is total; newest day first.
  const std::vector<std::uint32_t> ascendingDays = days.ascending();
  std::vector<DayGroup> groups;
  groups.reserve(dayCount);
  for (auto day = ascendingDays.rbegin(); day != ascendingDays.rend(); ++day) {
    std::uint32_t* first = members.data() + firstMember[*day];
    std::uint32_t* last = members.data() + firstMember[*day + 1];
    stableSortBy(first, last, authorOf);
    DayGroup& group = groups.emplace_back(DayGroup{days.texts()[*day], {}});
    group.entries.reserve(static_cast<std::size_t>(last - first));
    for (const std::uint32_t* member = first; member < last; ++member) {
      group.entries.push_back(entries[*member]);
    }
  }
  return groups;
}

}  // namespace quillnest
