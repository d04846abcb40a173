#pragma once
// Which rows of the root list stay when the store's entries change: a row is its entry's
// identity within its day, so a row of the shown list stays as the row of the new list that
// has the same day and the same id. Both lists are in the list's order (days newest first,
// each day's rows together); the rows that stay keep their order, so that the list can go
// from one to the other by removing rows and inserting rows alone.

#include "model/diary_entry.h"

#include <cstddef>
#include <limits>
#include <span>
#include <vector>

namespace quillnest {

// A row of the new list that no row of the shown list becomes.
inline constexpr std::size_t kInsertedRow = std::numeric_limits<std::size_t>::max();

// A row as it is matched: its entry, and whether it is the last of its day.
struct MatchedRow {
  const DiaryEntry* entry;
  bool lastInDay;
};

// For each row of `next`, the row of `shown` that it continues, or kInsertedRow. Days and ids
// compare as texts do (canonically equivalent texts are equal). Where a day holds one id more
// than once, the first with that id continues the first, the second the second, and so on. The
// rows that continue one are in increasing order of the rows they continue: where a day's
// entries changed their order (an author renamed), as many rows as can stay in order stay, and
// the others are taken as removed and inserted.
std::vector<std::size_t> matchRows(std::span<const MatchedRow> shown,
                                   std::span<const MatchedRow> next);

}  // namespace quillnest
