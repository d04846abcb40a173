#include "store/day_grouping.h"

#include <algorithm>
#include <unordered_map>

namespace quillnest {
namespace {

struct TextHash {
  std::size_t operator()(DiaryText text) const { return text.hash(); }
};

}  // namespace

std::vector<DayGroup> groupByDay(const std::vector<DiaryEntry>& entries) {
  std::vector<DayGroup> groups;
  std::unordered_map<DiaryText, std::size_t, TextHash> groupOfDay;
  std::size_t previous = 0;
  for (const DiaryEntry& entry : entries) {
    // Entries arrive sorted by day, so the day of the previous entry is the usual answer.
    if (!groups.empty() && groups[previous].day == entry.date()) {
      groups[previous].entries.push_back(entry);
      continue;
    }
    auto [slot, isNew] = groupOfDay.try_emplace(entry.date(), groups.size());
    if (isNew) groups.push_back(DayGroup{entry.date(), {}});
    previous = slot->second;
    groups[previous].entries.push_back(entry);
  }

  for (DayGroup& group : groups) {
    std::stable_sort(group.entries.begin(), group.entries.end(),
                     [](const DiaryEntry& a, const DiaryEntry& b) {
                       return DiaryText::compare(a.author(), b.author()) < 0;
                     });
  }
  // Day texts are distinct, so this order is total.
  std::sort(groups.begin(), groups.end(), [](const DayGroup& a, const DayGroup& b) {
    return DiaryText::compare(a.day, b.day) > 0;
  });
  return groups;
}

}  // namespace quillnest
