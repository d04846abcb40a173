#include "store/day_grouping.h"

#include "model/json/distinct_texts.h"

#include <algorithm>
#include <cstdint>

namespace quillnest {
namespace {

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

// `dayOf`: each entry's day number in `places.days`, in the order of the entries.
void placeByDay(const std::vector<std::uint32_t>& dayOf, DayPlaces& places) {
  const std::size_t count = dayOf.size();
  const std::size_t dayCount = places.days.texts().size();
  places.entriesOfDay.assign(dayCount, 0);
  for (std::uint32_t day : dayOf) ++places.entriesOfDay[day];
  places.newestFirst = places.days.ascending();
  std::reverse(places.newestFirst.begin(), places.newestFirst.end());
  places.firstPlace.resize(dayCount);
  std::uint32_t place = 0;
  for (std::uint32_t day : places.newestFirst) {
    places.firstPlace[day] = place;
    place += places.entriesOfDay[day];
  }
  std::vector<std::uint32_t> nextPlace = places.firstPlace;
  places.placeOf.resize(count);
  for (std::size_t i = 0; i < count; ++i) places.placeOf[i] = nextPlace[dayOf[i]]++;
}

}  // namespace

void sortNewestDayFirst(std::vector<DiaryEntry>& entries) {
  const std::size_t count = entries.size();
  if (count < 2) return;
  // Read first, in a loop that only reads: many of the entries' fields then come from memory
  // at once.
  std::vector<DiaryText> dayText(count);
  for (std::size_t i = 0; i < count; ++i) dayText[i] = entries[i].date();
  DayPlaces places;
  std::vector<std::uint32_t> dayOf(count);
  for (std::size_t i = 0; i < count; ++i) dayOf[i] = places.days.numberOf(dayText[i]);
  placeByDay(dayOf, places);
  std::vector<std::uint32_t>& placeOf = places.placeOf;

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
  DayPlaces byDay;
  DistinctTexts authors;
  // Read first, in a loop that only reads: the entries' fields lie in their feed's order, which
  // is not this one, and this way many of them are fetched from memory at once.
  std::vector<DiaryText> dayText(count), authorText(count);
  for (std::size_t i = 0; i < count; ++i) {
    dayText[i] = entries[i].date();
    authorText[i] = entries[i].author();
  }
  std::vector<std::uint32_t> dayOf(count), authorOf(count);
  for (std::size_t i = 0; i < count; ++i) {
    dayOf[i] = byDay.days.numberOf(dayText[i]);
    authorOf[i] = authors.numberOf(authorText[i]);
  }
  placeByDay(dayOf, byDay);

  // The entries in ascending order of author, stable: counted into place by the authors'
  // ranks. Then into the places of their days (newest first) in that order, which keeps
  // them in order of author within each day, and in the order of `entries` among equal
  // authors.
  const std::vector<std::uint32_t> authorOrder = authors.ascending();
  std::vector<std::uint32_t> entriesOfAuthor(authorOrder.size(), 0);
  for (std::uint32_t author : authorOf) ++entriesOfAuthor[author];
  std::vector<std::uint32_t> nextOfAuthor(authorOrder.size());
  std::uint32_t place = 0;
  for (std::uint32_t author : authorOrder) {
    nextOfAuthor[author] = place;
    place += entriesOfAuthor[author];
  }
  std::vector<std::uint32_t> byAuthor(count);
  for (std::size_t i = 0; i < count; ++i) {
    byAuthor[nextOfAuthor[authorOf[i]]++] = static_cast<std::uint32_t>(i);
  }
  std::vector<std::uint32_t> members(count);
  std::vector<std::uint32_t>& nextOfDay = byDay.firstPlace;  // used up here
  for (const std::uint32_t i : byAuthor) members[nextOfDay[dayOf[i]]++] = i;

  std::vector<DayGroup> groups;
  groups.reserve(byDay.newestFirst.size());
  const std::uint32_t* member = members.data();
  for (std::uint32_t day : byDay.newestFirst) {
    DayGroup& group = groups.emplace_back(DayGroup{byDay.days.texts()[day], {}});
    group.entries.reserve(byDay.entriesOfDay[day]);
    for (const std::uint32_t* last = member + byDay.entriesOfDay[day]; member < last; ++member) {
      group.entries.push_back(entries[*member]);
    }
  }
  return groups;
}

}  // namespace quillnest
