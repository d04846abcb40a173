#pragma once
// The strict feed decode as a typical C++ program writes it over RapidJSON: its DOM, then one
// std::string per text. The same rules as the app's decoder, for comparison only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillnest::bench {

struct StdDiaryEntry {
  std::string id;
  std::string author;
  std::string date;
  std::string title;
  std::vector<std::string> done;
  std::vector<std::string> problems;
  std::string body;
};

struct StdDiaryFeed {
  std::vector<StdDiaryEntry> entries;
  std::optional<std::string> updated;
};

// Nothing when the feed does not decode.
std::optional<StdDiaryFeed> decodeFeedWithRapidJson(std::string_view body);

}  // namespace quillnest::bench
