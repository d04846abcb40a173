#pragma once
// The entries as days: one group per distinct day text, newest day first, each day's entries in
// ascending order of author. Texts compare as Unicode (canonically equivalent days are one day);
// both sorts are stable.

#include "model/diary_entry.h"

#include <vector>

namespace quillnest {

struct DayGroup {
  DiaryText day;  // the date of the group's first entry, exactly as the feed wrote it
  std::vector<DiaryEntry> entries;  // never empty
};

std::vector<DayGroup> groupByDay(const std::vector<DiaryEntry>& entries);

}  // namespace quillnest
