#include "store/day_grouping.h"

#include "model/json/distinct_texts.h"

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

// Where each entry goes in the stable order of days, newest first. A feed has few days for many
// entries: each entry's day is looked up once among the distinct days, only those are sorted,
// and the entries are placed by counting, for n lookups and d log d comparisons.
struct DayPlaces {
  DistinctTexts days;
  std::vector<std::uint32_t> newestFirst;   // the day numbers, newest day first
  std::vector<std::uint32_t> firstPlace;    // by day number: where its entries begin
  std::vector<std::uint32_t> entriesOfDay;  // by day number
  std::vector<std::uint32_t> placeOf;       // by entry
};

// `dayText`: each entry's day, in the order of the entries.
DayPlaces placeByDay(const std::vector<DiaryText>& dayText) {
  DayPlaces result;
  const std::size_t count = dayText.size();
  std::vector<std::uint32_t> dayOf(count);
  for (std::size_t i = 0; i < count; ++i) dayOf[i] = result.days.numberOf(dayText[i]);

  const std::size_t dayCount = result.days.texts().size();
  result.entriesOfDay.assign(dayCount, 0);
  for (std::uint32_t day : dayOf) ++result.entriesOfDay[day];
  result.newestFirst = result.days.ascending();
  std::reverse(result.newestFirst.begin(), result.newestFirst.end());
  result.firstPlace.resize(dayCount);
  std::uint32_t place = 0;
  for (std::uint32_t day : result.newestFirst) {
    result.firstPlace[day] = place;
    place += result.entriesOfDay[day];
  }
  std::vector<std::uint32_t> nextPlace = result.firstPlace;
  result.placeOf.resize(count);
  for (std::size_t i = 0; i < count; ++i) result.placeOf[i] = nextPlace[dayOf[i]]++;
  return result;
}

}  // namespace

void sortNewestDayFirst(std::vector<DiaryEntry>& entries) {
  const std::size_t count = entries.size();
  if (count < 2) return;
  // Read first, in a loop that only reads: many of the entries' fields then come from memory
  // at once.
  std::vector<DiaryText> dayText(count);
  for (std::size_t i = 0; i < count; ++i) dayText[i] = entries[i].date();
  std::vector<std::uint32_t> placeOf = placeByDay(dayText).placeOf;

  // Move the entries to their places, one cycle of the permutation at a time.
  for (std::size_t i = 0; i < count; ++i) {
    while (placeOf[i] != i) {
      const std::uint32_t j = placeOf[i];
      std::swap(entries[i], entries[j]);
      std::swap(placeOf[i], placeOf[j]);
    }
  }
}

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
  const DayPlaces byDay = placeByDay(dayText);
  DistinctTexts authors;
  std::vector<std::uint32_t> authorOf(count);
  for (std::size_t i = 0; i < count; ++i) authorOf[i] = authors.numberOf(authorText[i]);
  // Each entry's author as its rank among the authors, ascending.
  std::vector<std::uint32_t> authorRank(authors.texts().size());
  const std::vector<std::uint32_t> authorOrder = authors.ascending();
  for (std::uint32_t rank = 0; rank < authorOrder.size(); ++rank)
    authorRank[authorOrder[rank]] = rank;
  for (std::uint32_t& author : authorOf) author = authorRank[author];

  // The entries of each day, in the order of `entries`, then by author (stable).
  std::vector<std::uint32_t> members(count);
  for (std::size_t i = 0; i < count; ++i) {
    members[byDay.placeOf[i]] = static_cast<std::uint32_t>(i);
  }

  std::vector<DayGroup> groups;
  groups.reserve(byDay.newestFirst.size());
  for (std::uint32_t day : byDay.newestFirst) {
    std::uint32_t* first = members.data() + byDay.firstPlace[day];
    std::uint32_t* last = first + byDay.entriesOfDay[day];
    stableSortBy(first, last, authorOf);
    DayGroup& group = groups.emplace_back(DayGroup{byDay.days.texts()[day], {}});
    group.entries.reserve(static_cast<std::size_t>(last - first));
    for (const std::uint32_t* member = first; member < last; ++member) {
      group.entries.push_back(entries[*member]);
    }
  }
  return groups;
}

}  // namespace quillnest
