#pragma once
// The strict feed decode as a typical C++ program writes it over RapidJSON: its DOM, then one
// std::string per text. The same rules as the app's decoder, for comparison only.

#include "model/diary_entry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillnest::bench {

// The entries as the model's own owned fields: one std::string per text.
struct StdDiaryFeed {
  std::vector<DiaryEntryFields> entries;
  std::optional<std::string> updated;
};

// Nothing when the feed does not decode.
std::optional<StdDiaryFeed> decodeFeedWithRapidJson(std::string_view body);

}  // namespace quillnest::bench
