#pragma once
// Entries made by hand, and what the tests compare of a list of them.

#include "model/diary_entry.h"
#include "store/day_grouping.h"

#include <QByteArray>

#include <string>
#include <vector>

namespace quillnest::testing {

// An entry with the id, author and day given, and nothing else.
DiaryEntry entryOf(std::string id, std::string author, std::string date);
// The entries' ids, in order.
std::vector<std::string> idsOf(const std::vector<DiaryEntry>& entries);
// Each group as "day: id id id".
std::vector<std::string> shapeOf(const std::vector<DayGroup>& groups);
// A small diary for the screen reader tests: two days, three entries, whose rows show both
// badges, no badge and one badge, and whose first entry has every section.
const std::vector<DiaryEntryFields>& readersDiary();
// A diary of two days, one entry on each: "one" (the newer, with a thing done and a body) and
// "two", for the tests that go from the list to an entry and back.
const std::vector<DiaryEntryFields>& twoDayDiary();
// A feed holding `entries`, in this order.
QByteArray feedJson(const std::vector<DiaryEntryFields>& entries);

}  // namespace quillnest::testing
