#pragma once
// Writing an entry as the feed writes it: one JSON object with all seven members, empty texts
// and lists included, so that decoding it gives back an equal entry.

#include "model/diary_entry.h"

#include <string>
#include <string_view>

namespace quillnest {

// Appends the entry's JSON object to `out`.
void appendEntryJson(std::string& out, const DiaryEntry& entry);
std::string encodeEntry(const DiaryEntry& entry);

// Appends `text` as a JSON string, quotes included. The text is written as UTF-8; only what
// JSON requires is escaped.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace quillnest
