#include "model/diary_entry.h"
#include "model/feed_decoder.h"
#include "model/feed_encoder.h"

#include <gtest/gtest.h>

#include <unordered_set>
#include <utility>

namespace quillnest {
namespace {

DiaryEntryFields sampleFields() {
  return {"e-1",
          "wren",
          "2026-12-17",
          "修好登录页的闪退",
          {"复现了崩溃", "补了测试", "补了测试"},
          {"CI 很慢", "证书过期"},
          "第一行\n第二行 \"引号\" \\ 反斜杠\t制表\u0001控制 \U0001F41F"};
}

TEST(DiaryEntry, EqualityAndHashCoverAllSevenFields) {
  const DiaryEntry base(sampleFields());
  EXPECT_EQ(base, DiaryEntry(sampleFields()));
  EXPECT_EQ(base.hash(), DiaryEntry(sampleFields()).hash());

  using Change = void (*)(DiaryEntryFields&);
  const Change changes[] = {
      [](DiaryEntryFields& f) { f.id = "e-2"; },
      [](DiaryEntryFields& f) { f.author = "kpm"; },
      [](DiaryEntryFields& f) { f.date = "2026-12-16"; },
      [](DiaryEntryFields& f) { f.title += "!"; },
      [](DiaryEntryFields& f) { f.done.pop_back(); },
      [](DiaryEntryFields& f) { std::swap(f.problems[0], f.problems[1]); },
      [](DiaryEntryFields& f) { f.problems.push_back(""); },
      [](DiaryEntryFields& f) { f.body.clear(); },
      // An item moved from one list to the other: element counts keep the lists apart.
      [](DiaryEntryFields& f) {
        f.problems.insert(f.problems.begin(), f.done.back());
        f.done.pop_back();
      },
  };
  std::unordered_set<std::size_t> hashes{base.hash()};
  for (const Change change : changes) {
    DiaryEntryFields fields = sampleFields();
    change(fields);
    const DiaryEntry changed(fields);
    EXPECT_NE(base, changed);
    hashes.insert(changed.hash());
  }
  EXPECT_EQ(hashes.size(), std::size(changes) + 1) << "a changed field left the hash alike";
}

TEST(DiaryEntry, CanonicallyEquivalentFieldsMakeEqualEntries) {
  DiaryEntryFields composed = sampleFields(), decomposed = sampleFields();
  composed.title = "caf\u00e9";
  decomposed.title = "cafe\u0301";
  composed.done = {"\u00c5"};
  decomposed.done = {"A\u030a"};
  EXPECT_EQ(DiaryEntry(composed), DiaryEntry(decomposed));
  EXPECT_EQ(DiaryEntry(composed).hash(), DiaryEntry(decomposed).hash());
}

TEST(DiaryEntry, EncodesAllSevenMembersAndDecodesBackEqual) {
  const DiaryEntry entries[] = {DiaryEntry(sampleFields()), DiaryEntry()};
  for (const DiaryEntry& entry : entries) {
    const std::string json = encodeEntry(entry);
    for (const char* member : {"\"id\":", "\"author\":", "\"date\":", "\"title\":", "\"done\":[",
                               "\"problems\":[", "\"body\":"}) {
      EXPECT_NE(json.find(member), std::string::npos) << member << " missing in " << json;
    }
    const auto decoded = decodeFeed("{\"entries\":[" + json + "]}");
    ASSERT_TRUE(std::holds_alternative<DiaryResponse>(decoded))
        << std::get<FeedDecodeFailure>(decoded).description.toStdString() << "\n"
        << json;
    const auto& back = std::get<DiaryResponse>(decoded).entries;
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], entry);
    EXPECT_EQ(back[0].fields().body, entry.fields().body);  // byte for byte, not only equivalent
  }
}

TEST(DiaryEntry, CopiesShareTheFeedStorageAndOutliveTheFeed) {
  DiaryEntry copy;
  {
    auto decoded =
        decodeFeed(R"({"entries":[{"id":"a","author":"kpm","date":"2026-12-01","title":"t",)"
                   R"("done":["x"],"problems":[],"body":"b"}]})");
    copy = std::get<DiaryResponse>(decoded).entries.at(0);
  }
  EXPECT_EQ(copy.id().utf8(), "a");
  EXPECT_EQ(copy.done()[0].utf8(), "x");
}

// A text is a view of its entry's storage: the compiler refuses to take one from an entry about
// to go, which may be the storage's last owner (`decode().entries.front().title()` would read
// freed memory once the temporary goes).
template <class Entry>
concept GivesTexts = requires(Entry entry) {
  std::forward<Entry>(entry).title();
  std::forward<Entry>(entry).done();
};
static_assert(GivesTexts<const DiaryEntry&> && GivesTexts<DiaryEntry&>);
static_assert(!GivesTexts<DiaryEntry> && !GivesTexts<DiaryEntry&&>);

// For the holders that may outlive a feed by much (QML's values): the copy is the same entry,
// texts of other normal forms still compare as Unicode, and it reads whole once the feed and
// every entry of it are gone (the sanitizers see a text left pointing into the feed).
TEST(DiaryEntry, ACopyWithOwnStorageIsTheSameEntryAndOutlivesItsFeed) {
  DiaryEntry copy;
  {
    auto decoded =
        decodeFeed(R"({"entries":[{"id":"a","author":"kpm","date":"2026-12-01",)"
                   R"("title":"cafe\u0301","done":["x","A\u030a"],"problems":["p"],"body":"b"}]})");
    const DiaryEntry& entry = std::get<DiaryResponse>(decoded).entries.at(0);
    copy = entry.withOwnStorage();
    EXPECT_EQ(copy, entry);
    EXPECT_EQ(copy.hash(), entry.hash());
    EXPECT_NE(copy.title().utf8().data(), entry.title().utf8().data());
  }
  const DiaryEntry composed(
      DiaryEntryFields{"a", "kpm", "2026-12-01", "caf\u00e9", {"x", "\u00c5"}, {"p"}, "b"});
  EXPECT_EQ(copy, composed);
  EXPECT_EQ(copy.fields().title, "cafe\u0301");  // byte for byte as the feed wrote it
  EXPECT_EQ(DiaryEntry().withOwnStorage(), DiaryEntry());
}

}  // namespace
}  // namespace quillnest
