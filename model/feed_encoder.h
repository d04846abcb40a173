#pragma once
// Writing entries as the feed writes them: one JSON object per entry with all seven members,
// empty texts and lists included, so that decoding it gives back an equal entry.

#include "model/diary_entry.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillnest {

// Appends the entry's JSON object to `out`.
void appendEntryJson(std::string& out, const DiaryEntry& entry);
std::string encodeEntry(const DiaryEntry& entry);
// Appends the entries as a JSON array of their objects.
void appendEntryArray(std::string& out, const std::vector<DiaryEntry>& entries);
// The whole feed: "entries", and "updated" when it has one.
std::string encodeFeed(const DiaryResponse& feed);

// Appends `text` as a JSON string, quotes included. The text is written as UTF-8; only what
// JSON requires is escaped.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace quillnest
