#pragma once
// The feeds that the list's benchmarks show one after the other: a feed's entries as the store
// holds them after a refresh, and the same feed changed as a day of a team's writing changes it.

#include "model/diary_entry.h"

#include <string>
#include <vector>

namespace quillnest::bench {

// The bytes of the file at `path`; empty when it cannot be read.
std::string readFeedFile(const char* path);

// The entries of the feed `bytes`, decoded from a body of their own and sorted, as a refresh
// leaves them in the store. Ends the program when they do not decode.
std::vector<DiaryEntry> storeEntries(const std::string& bytes);

// `entries` with every hundredth entry gone, the title of the one after it changed, and 50
// entries on a new newest day.
std::vector<DiaryEntry> changedEntries(const std::vector<DiaryEntry>& entries);

}  // namespace quillnest::bench
