/*
 * Builds diary entries and JSON feeds from plain field records, and flattens entry lists and day
 * groups into strings that a test can compare in one assertion. The two ready-made diaries are
 * built on first call and returned by reference, so callers share one constant copy for the rest
 * of the program. Passing either to feedJson gives the body of a feed.
 */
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
    // Day text 2024-01-05 with the entries fix and ship gives "2024-01-05: fix ship"; a group
    // without entries gives just the day and its colon.
    std::string line = std::string(group.day.utf8()) + ":";
    for (const DiaryEntry& entry : group.entries) line += " " + std::string(entry.id().utf8());
    result.push_back(line);
  }
  return result;
}

const std::vector<DiaryEntryFields>& readersDiary() {
  static const std::vector<DiaryEntryFields> entries = {
      {"fix",
       "wren",
       "2024-01-05",
       "星期几的问题修好了",
       {"找到原因", "写了测试"},
       {"还要回归"},
       "明天发版。"},
      {"ship", "kpm", "2024-01-05", "发布", {}, {}, ""},
      {"test", "小周", "2024-01-04", "回归", {"跑完用例"}, {}, ""},
  };
  return entries;
}

const std::vector<DiaryEntryFields>& twoDayDiary() {
  static const std::vector<DiaryEntryFields> entries = {
      {"one", "wren", "2026-12-08", "第一条", {"x"}, {}, "正文"},
      {"two", "kpm", "2026-12-07", "第二条", {}, {}, ""},
  };
  return entries;
}

QByteArray feedJson(const std::vector<DiaryEntryFields>& entries) {
  DiaryResponse feed;
  for (const DiaryEntryFields& fields : entries) feed.entries.emplace_back(fields);
  return QByteArray::fromStdString(encodeFeed(feed));
}

}  // namespace quillnest::testing
