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

// Each entry's number among the distinct texts that `text` reads off it (its day, or its
// author), in the order of the entries. Decoding numbers a feed's days and authors and each
// entry keeps the numbers of its own (`decoded`), so that an entry of the first entry's feed is
// placed by that number, without reading its fields (they lie all over the feed's storage, in
// another order than this): its text is read only the first time the number comes. Any other
// entry, and any without a number, is looked up by its text.
template <class Text, class Decoded>
std::vector<std::uint32_t> distinctNumbers(const std::vector<DiaryEntry>& entries,
                                           DistinctTexts& distinct, Text text, Decoded decoded) {
  constexpr std::uint32_t kUnseen = ~std::uint32_t{0};
  std::vector<std::uint32_t> result(entries.size());
  std::vector<std::uint32_t> byDecoded;  // by decoding's number: the distinct number
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const DiaryEntry& entry = entries[i];
    const std::uint16_t number = decoded(entry);
    if (number == 0 || !entry.sharesStorageWith(entries.front())) {
      result[i] = distinct.numberOf(text(entry));
      continue;
    }
    if (number >= byDecoded.size()) byDecoded.resize(std::size_t{number} * 2, kUnseen);
    std::uint32_t& known = byDecoded[number];
    if (known == kUnseen) known = distinct.numberOf(text(entry));
    result[i] = known;
  }
  return result;
}

// Each a type of its own, so that distinctNumbers() reads them inline rather than by a call per
// entry.
constexpr auto decodedDay = [](const DiaryEntry& entry) { return entry.dayNumber(); };
constexpr auto decodedAuthor = [](const DiaryEntry& entry) { return entry.authorNumber(); };
constexpr auto dayText = [](const DiaryEntry& entry) { return entry.date(); };
constexpr auto authorText = [](const DiaryEntry& entry) { return entry.author(); };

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
  DayPlaces places;
  placeByDay(distinctNumbers(entries, places.days, dayText, decodedDay), places);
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
  const std::vector<std::uint32_t> dayOfEntry =
      distinctNumbers(entries, byDay.days, dayText, decodedDay);
  const std::vector<std::uint32_t> authorOfEntry =
      distinctNumbers(entries, authors, authorText, decodedAuthor);
  placeByDay(dayOfEntry, byDay);

  // The entries in ascending order of author, stable: counted into place by the authors'
  // ranks. Then into the places of their days (newest first) in that order, which keeps
  // them in order of author within each day, and in the order of `entries` among equal
  // authors.
  const std::vector<std::uint32_t> authorOrder = authors.ascending();
  std::vector<std::uint32_t> entriesOfAuthor(authorOrder.size(), 0);
  for (std::uint32_t author : authorOfEntry) ++entriesOfAuthor[author];
  std::vector<std::uint32_t> nextOfAuthor(authorOrder.size());
  std::uint32_t place = 0;
  for (std::uint32_t author : authorOrder) {
    nextOfAuthor[author] = place;
    place += entriesOfAuthor[author];
  }
  std::vector<std::uint32_t> byAuthor(count);
  for (std::size_t i = 0; i < count; ++i) {
    byAuthor[nextOfAuthor[authorOfEntry[i]]++] = static_cast<std::uint32_t>(i);
  }
  std::vector<std::uint32_t> members(count);
  std::vector<std::uint32_t>& nextOfDay = byDay.firstPlace;  // used up here
  for (const std::uint32_t i : byAuthor) members[nextOfDay[dayOfEntry[i]]++] = i;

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
