#include "tests/testkit/entries.h"

#include "model/feed_encoder.h"

#include <utility>

namespace quillnest::testing {

DiaryEntry entryOf(std::string id, std::string author, std::string date) {
  return DiaryEntry(
      DiaryEntryFields{std::move(id), std::move(author), std::move(date), "", {}, {}, ""});
}

std::vector<std::string> idsOf(const std::vector<DiaryEntry>& entries) {
  std::vector<std::string> result;
  for (const DiaryEntry& entry : entries) result.emplace_back(entry.id().utf8());
  return result;
}

std::vector<std::string> shapeOf(const std::vector<DayGroup>& groups) {
  std::vector<std::string> result;
  for (const DayGroup& group : groups) {
    std::string line = std::string(group.day.utf8()) + ":";
    for (const DiaryEntry& entry : group.entries) line += " " + std::string(entry.id().utf8());
    result.push_back(line);
  }
  return result;
}

QByteArray feedJson(const std::vector<DiaryEntryFields>& entries) {
  DiaryResponse feed;
  for (const DiaryEntryFields& fields : entries) feed.entries.emplace_back(fields);
  return QByteArray::fromStdString(encodeFeed(feed));
}

}  // namespace quillnest::testing
