/*
 * Loads a feed file, decodes it into entries sorted newest day first, and derives a changed feed
 * from such entries. The changed feed is built in one pass without sorting again, so its input
 * must already be in that order.
 */
#include "bench/list_feeds.h"

#include "model/feed_decoder.h"
#include "store/day_grouping.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quillnest::bench {

std::string readFeedFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // A file that did not open puts nothing in the stream, so the result is the empty string.
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

std::vector<DiaryEntry> storeEntries(const std::string& bytes) {
  FeedDecodeResult decoded =
      decodeFeedBody(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (auto* failure = std::get_if<FeedDecodeFailure>(&decoded)) {
    std::fprintf(stderr, "the feed does not decode: %s\n",
                 failure->description.toUtf8().constData());
    std::exit(1);
  }
  std::vector<DiaryEntry> entries = std::move(std::get<DiaryResponse>(decoded).entries);
  sortNewestDayFirst(entries);
  return entries;
}

std::vector<DiaryEntry> changedEntries(const std::vector<DiaryEntry>& entries) {
  std::vector<DiaryEntry> changed;
  changed.reserve(entries.size() + 50);
  for (int i = 0; i < 50; ++i) {
    // The date is the latest that a four-digit year allows, so these entries keep the order by
    // standing in front.
    changed.emplace_back(DiaryEntryFields{
        "new-" + std::to_string(i), "wren", "9999-12-31", "新的一天", {"x"}, {}, "正文"});
  }
  // With 250 entries, 0, 100 and 200 are dropped and 1, 101 and 201 retitled, which gives 50 + 247
  // = 297.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i % 100 == 0) continue;
    if (i % 100 == 1) {
      DiaryEntryFields fields = entries[i].fields();
      fields.title += "（改）";
      changed.emplace_back(fields);
    } else {
      changed.push_back(entries[i]);
    }
  }
  return changed;
}

}  // namespace quillnest::bench
