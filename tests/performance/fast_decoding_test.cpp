// The fast feed walk must give exactly what the thorough decoder gives: the same entries, byte
// for byte, and for a feed that fails the same message. It may give up more often (the
// thorough decoder then answers), never accept more.

#include "harness/feed_generator.h"
#include "harness/icu_forms.h"
#include "model/feed_decoder.h"
#include "model/json/dom_feed_decoder.h"
#include "model/json/feed_walk.h"
#include "tests/testkit/test_support.h"

#include <simdjson.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillnest {
namespace {

// The first text of `entry` whose form, told 16 bytes at a time by this processor's kernels
// (SSE2 or NEON), is not ICU's, or none.
std::optional<DiaryText> textOfWrongForm(const DiaryEntry& entry) {
  for (const DiaryText text : textsOf(entry)) {
    if (text.form() != icuFormOf(text.utf8())) return text;
  }
  return std::nullopt;
}

// Empty when both results are the same; else how they differ.
std::string difference(const FeedDecodeResult& fast, const FeedDecodeResult& thorough) {
  const auto* fastFeed = std::get_if<DiaryResponse>(&fast);
  const auto* thoroughFeed = std::get_if<DiaryResponse>(&thorough);
  if (!fastFeed || !thoroughFeed) {
    if (fastFeed || thoroughFeed)
      return fastFeed ? "only the fast walk decodes it" : "only the thorough decoder decodes it";
    const QString a = std::get<FeedDecodeFailure>(fast).description;
    const QString b = std::get<FeedDecodeFailure>(thorough).description;
    return a == b ? std::string() : "messages differ: " + a.toStdString() + " / " + b.toStdString();
  }
  if (fastFeed->updated != thoroughFeed->updated) return "\"updated\" differs";
  if (fastFeed->entries.size() != thoroughFeed->entries.size()) return "entry counts differ";
  for (std::size_t i = 0; i < fastFeed->entries.size(); ++i) {
    const DiaryEntryFields a = fastFeed->entries[i].fields(), b = thoroughFeed->entries[i].fields();
    if (a.id != b.id || a.author != b.author || a.date != b.date || a.title != b.title ||
        a.done != b.done || a.problems != b.problems || a.body != b.body) {
      return "entry " + std::to_string(i + 1) + " differs";
    }
    // Forms decide how texts compare: they must agree as well.
    const DiaryEntry& x = fastFeed->entries[i];
    const DiaryEntry& y = thoroughFeed->entries[i];
    if (x.title().form() != y.title().form() || x.body().form() != y.body().form() ||
        x.author().form() != y.author().form() || x.date().form() != y.date().form()) {
      return "entry " + std::to_string(i + 1) + " has texts of another form";
    }
    if (const std::optional<DiaryText> wrong = textOfWrongForm(x)) {
      return "entry " + std::to_string(i + 1) +
             " has a text of the wrong form: " + std::string(wrong->utf8());
    }
  }
  return {};
}

// Whether the fast walk on its own accepts `body`.
bool walkAccepts(const std::string& body) {
  const WalkableBody prepared =
      prepareForWalk(QByteArray(body.data(), static_cast<qsizetype>(body.size())));
  return walkFeed(prepared.json, prepared.arena).has_value();
}

void expectSameAsThorough(const std::string& body, const std::string& label) {
  EXPECT_EQ(difference(decodeFeed(body), decodeFeedWithDom(body)), "") << label;
}

TEST(FastDecoding, GivesTheThoroughDecodersEntriesForGeneratedFeeds) {
  for (const std::size_t entries : {0u, 1u, 7u, 300u}) {
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
      const std::string feed = generateFeed(entries, seed);
      ASSERT_TRUE(walkAccepts(feed)) << entries << " entries, seed " << seed;
      expectSameAsThorough(feed,
                           std::to_string(entries) + " entries, seed " + std::to_string(seed));
    }
  }
}

// simdjson picks its kernel when it first indexes: the one for this processor (NEON on arm64;
// on x86-64 one of its SSE4.2, AVX2 and AVX-512 kernels), never its plain fallback. On arm64,
// where NEON is part of every processor, the On-Demand code compiled into the walk is the NEON
// one too (on plain x86-64 it is the fallback).
TEST(FastDecoding, IndexesWithThisProcessorsSimdjsonKernel) {
  const std::string kernel = simdjson::get_active_implementation()->name();
#if defined(__aarch64__)
  EXPECT_EQ(kernel, "arm64");
  EXPECT_EQ(std::string(simdjson::builtin_implementation()->name()), "arm64");
#else
  EXPECT_NE(kernel, "fallback");
#endif
}

// Texts, names and ignored values that take the walk off its usual road, each spliced into a
// valid feed.
TEST(FastDecoding, AgreesOnEscapesNamesAndIgnoredValues) {
  const std::string entryStart =
      R"({"id":"e","author":"kpm","date":"2026-12-17","done":["a"],"problems":[],)";
  const auto feedWith = [&](const std::string& members) {
    return R"({"updated":"u","entries":[)" + entryStart + members + "}]}";
  };
  const std::string cases[] = {
      R"("title":"a\nb\"c\\d\/e\b\f\r\t","body":"")",
      R"("title":"\u00e9\u4e2d\ud83d\udc1f\u0000","body":"x")",
      R"("title":"cafe\u0301","body":"e\u0301")",  // escapes giving a text not in NFC
      R"("title":"\x","body":"")",                 // not an escape
      R"("title":"\u12","body":"")",               // short \u
      R"("title":"\u12g4","body":"")",             // not hex
      R"("title":"\ud800","body":"")",             // high surrogate alone
      R"("title":"\ud800\u0041","body":"")",       // high surrogate, then no low one
      R"("title":"\udc00","body":"")",             // low surrogate alone
      R"("title":"\ud800\n","body":"")",
      R"("\u0074itle":"by an escaped name","body":"")",  // "title" spelled with an escape
      R"("title":"t","body":"b","body":"second counts not")",
      R"("title":"t","body":"b","x":{"y":[1,-0.5e3,true,false,null,"s\n",{}]})",
      R"("title":"t","body":"b","x":01)",
      R"("title":"t","body":"b","x":1e400)",
      R"("title":"t","body":"b","x":123456789012345678901234567890)",
      R"("title":"t","body":"b","x":tru)",
      R"("title":"t","body":"b","x":nul)",
      R"("title":"t","body":"b","x":"\q")",
      R"("title":"t","body":"b","\q":1)",
      R"("title":"t","body":"b","x":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]])",
      R"("title":"t","body":"b","x":[1,])",
      R"("title":"t","body":"b","x":{"a" 1})",
      R"("title":"t","body":17)",
      R"("title":"t","body":null)",
      R"("title":"t")",
      R"("title":"t","body":"b","done":["again"])",
      R"("title":["t"],"body":"b")",
      // Escapes undone in place, then a fault further on: the body must be put back as it was
      // for the thorough decoder's message.
      R"("title":"\u00e9\ud83d\udc1f\/x\n\u0041","body":"b\"\\","x":tru)",
      R"("title":"a\tb","body":"\u4e2d\u6587\r\n","x":[1,2,})",
  };
  for (const std::string& members : cases) expectSameAsThorough(feedWith(members), members);
  // Escapes in the author and the day, which the walk shares between entries.
  expectSameAsThorough(
      R"({"entries":[{"id":"1","author":"k\u0070m","date":"2026-12-1\u0037","title":"","done":[],"problems":[],"body":""},)"
      R"({"id":"2","author":"kpm","date":"2026-12-17","title":"","done":["\n"],"problems":["\"",""],"body":""}]})",
      "escaped author and day");
  for (const char* whole : {R"({"entries":[]} )", R"({"entries":[]}})", R"({"entries":[]} x)",
                            R"({"entries":[]})"
                            "\n",
                            R"( {"entries":[],"updated":null} )", R"({"entries":[],"updated":3})",
                            R"({"entries":[], "entries":3})", R"({"\u0065ntries":[]})",
                            R"({"entries":[])", R"([])", "", "{}"}) {
    expectSameAsThorough(whole, whole);
  }
}

// Valid numbers that a double cannot hold, in ignored members, at both levels: the walk reads
// past them itself rather than leaving the feed to the slower decoder.
TEST(FastDecoding, ReadsPastNumbersADoubleCannotHold) {
  const std::string entry =
      R"({"id":"e","author":"a","date":"d","title":"t","done":[],"problems":[],"body":"b")";
  for (const std::string& number :
       {std::string("1e400"), std::string("-1E+400"), std::string(400, '9'),
        "-" + std::string(30, '1') + ".5e-9999", std::string("18446744073709551616")}) {
    for (const std::string& body : {R"({"entries":[],"x":)" + number + ",\"y\":[" + number + " ]}",
                                    R"({"entries":[)" + entry + ",\"x\":" + number + "\n}]}"}) {
      EXPECT_TRUE(walkAccepts(body)) << body;
      expectSameAsThorough(body, body);
    }
  }
}

// Bytes changed at random places of a generated feed: whatever the thorough decoder makes of
// each, decodeFeed makes the same, and the walk never accepts one that it rejects.
TEST(FastDecoding, AgreesOnDamagedFeeds) {
  const std::string feed = generateFeed(12, 7);
  const char replacements[] = {'"',    '\\',   ',',    ':',    '{',    '}',   '[',
                               ']',    'n',    '0',    ' ',    'u',    'x',   '\n',
                               '\x7f', '\x80', '\xbc', '\xe3', '\xef', '\xff'};
  std::uint64_t state = 42;
  const auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 33;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string damaged = feed;
    for (int change = 0, changes = 1 + static_cast<int>(next() % 3); change < changes; ++change) {
      const std::size_t at = next() % damaged.size();
      switch (next() % 3) {
        case 0: damaged[at] = replacements[next() % sizeof replacements]; break;
        case 1: damaged.erase(at, 1); break;
        default: damaged.insert(at, 1, replacements[next() % sizeof replacements]);
      }
    }
    const FeedDecodeResult thorough = decodeFeedWithDom(damaged);
    ASSERT_EQ(difference(decodeFeed(damaged), thorough), "") << "round " << round;
    if (walkAccepts(damaged)) {
      ASSERT_TRUE(std::holds_alternative<DiaryResponse>(thorough)) << "round " << round;
    }
  }
}

// The public JSON parsing test suite, in the places where the walk checks values itself: as an
// ignored member at both levels, and as a list (most of its texts are arrays of one string).
TEST(FastDecoding, AgreesOnTheJsonTestSuite) {
  const QString folder =
      testing::sourcePath(QStringLiteral("tests/data/json-test-suite/test_parsing"));
  const QStringList files = QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  for (const QString& name : files) {
    QFile file(QDir(folder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string text = file.readAll().toStdString();
    for (
        const std::string& body :
        {"{\"entries\": [], \"x\": " + text + "}",
         R"({"entries":[{"id":"e","author":"a","date":"d","title":"t","done":[],"problems":[],"body":"b","x":)" +
             text + "}]}",
         R"({"entries":[{"id":"e","author":"a","date":"d","title":"t","done":)" + text +
             R"(,"problems":[],"body":"b"}]})"}) {
      expectSameAsThorough(body, name.toStdString());
    }
  }
}

}  // namespace
}  // namespace quillnest
