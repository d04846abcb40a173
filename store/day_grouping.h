#pragma once
// The entries in order of their days, newest first, and as days: one group per distinct day
// text, each day's entries in ascending order of author. Texts compare as Unicode (canonically
// equivalent days are one day); every sort is stable.

#include "model/diary_entry.h"

#include <vector>

namespace quillnest {

struct DayGroup {
  DiaryText day;  // the day as the first of its entries in `entries` wrote it, byte for byte
  std::vector<DiaryEntry> entries;  // never empty
};

// Stable sort, newest day first; entries of one day keep their order.
void sortNewestDayFirst(std::vector<DiaryEntry>& entries);

std::vector<DayGroup> groupByDay(const std::vector<DiaryEntry>& entries);

}  // namespace quillnest
