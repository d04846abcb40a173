/*
 * Runs decodeFeed and decodeFeedBody over JSON built in memory and checks both outcomes of the
 * result: a DiaryResponse with the entries, or a FeedDecodeFailure whose description says what is
 * wrong. Small builders make the bodies, two tables of cases drive the parameterised tests, and
 * plain tests cover order, empty values, storage and depth. The tests assert which alternative the
 * result holds before they read it, because std::get on the other one throws. Descriptions are
 * matched by fragments of their Chinese wording, so rewording a message in the decoder means
 * changing the cases here.
 */
#include "model/feed_decoder.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace quillnest {
namespace {

// A well-formed entry object with `id`, and with `replace` spliced in place of its members
// when given (the member list as JSON text without braces).
std::string entry(const std::string& id = "e-1", const std::string& members = {}) {
  // With `members` given, `id` is ignored: the members bring their own. Both are pasted in as raw
  // JSON, so the caller escapes whatever needs it.
  if (!members.empty()) return "{" + members + "}";
  return R"({"id":")" + id +
         R"(","author":"wren","date":"2026-12-17","title":"标题","done":["a"],"problems":[],"body":""})";
}
// The id differs from the default "e-1" of entry(), so a description that contains "e-9" names the
// altered entry and not its intact neighbour. withMember() scans this text by counting square
// brackets only, so a nested object with commas added here would be cut in the middle.
const std::string kGoodMembers =
    R"("id":"e-9","author":"kpm","date":"2026-12-16","title":"t","done":[],"problems":["p"],"body":"b")";

// One broken body and the fragments its failure message must show. The fragments are looked up
// separately, so their order in the message is not checked.
struct FailureCase {
  // Also becomes the last part of the test's name, so it has to be unique in the table and made of
  // characters GoogleTest accepts there.
  const char* name;
  std::string body;
  std::vector<std::string> descriptionHas;  // parts the description must contain
};
// ctest lists each case with its printed parameter: its name, not its bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// Empty, but needed as a type of its own: TEST_P and INSTANTIATE_TEST_SUITE_P find each other
// through the fixture class.
class FeedDecoderFailures : public ::testing::TestWithParam<FailureCase> {};

// A failure must replace the whole result: even when the first entry is good, as in the bodies
// from withMember(), no partial feed may come back.
TEST_P(FeedDecoderFailures, FailWholeWithADescription) {
  const FailureCase& c = GetParam();
  const FeedDecodeResult result = decodeFeed(c.body);
  ASSERT_TRUE(std::holds_alternative<FeedDecodeFailure>(result)) << c.body;
  const QString description = std::get<FeedDecodeFailure>(result).description;
  EXPECT_FALSE(description.contains(u'\n')) << "one line";
  for (const std::string& part : c.descriptionHas) {
    EXPECT_TRUE(description.contains(QString::fromStdString(part)))
        << "'" << description.toStdString() << "' lacks '" << part << "'";
  }
}

// Makes a feed of two entries, a good one and then one with a single member altered. `value` is
// raw JSON, so a text needs its own quotes. `member` must occur in kGoodMembers, since the result
// of find() is used unchecked.
std::string withMember(const std::string& member, const std::string& value) {
  // kGoodMembers with `member` replaced by `value` (or removed when `value` is empty).
  std::string members = kGoodMembers;
  // Quotes and colon are part of the key, so the search hits a member's name and not the same
  // letters inside a value.
  const std::string key = "\"" + member + "\":";
  const auto start = members.find(key);
  auto end = start + key.size();
  int depth = 0;
  bool inString = false;
  // Moves `end` from just after the colon to the comma that closes this member, or to the end of
  // the text for the last one. Commas within strings or lists don't count, and a backslash skips
  // the character after it so that an escaped quote doesn't end the string.
  for (; end < members.size(); ++end) {
    const char c = members[end];
    if (inString) {
      if (c == '\\')
        ++end;
      else if (c == '"')
        inString = false;
    } else if (c == '"')
      inString = true;
    else if (c == '[')
      ++depth;
    else if (c == ']')
      --depth;
    else if (c == ',' && depth == 0)
      break;
  }
  // Exactly one comma must go with the member, or the body would fail as bad JSON instead of for
  // the missing member. For "id", start is 0 and end is 10, so 11 characters go, the following
  // comma included. For "body", the last member, no comma follows, so the one left before it is
  // popped.
  if (value.empty()) {
    members.erase(start, end - start + (end < members.size() ? 1 : 0));
    if (!members.empty() && members.back() == ',') members.pop_back();
  } else {
    members.replace(start, end - start, key + value);
  }
  // The altered entry comes second, which is why the cases expect "第 2 条": this also shows that
  // the message counts entries, from 1.
  return "{\"entries\":[" + entry() + "," + entry("", members) + "]}";
}

// Byte offsets count from 0, while entries and list items count from 1. In `{"entries": [}` the
// bracket is byte 12 and the stray brace byte 13, the offset expected for NotJson. When a body is
// edited, even by a space, its offset has to be counted again. In LongIdCutBeforeAnEmoji the 39
// letters and the two units of the emoji make 41, one over the limit, so the cut falls back to 39.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeedDecoderFailures,
    ::testing::Values(
        FailureCase{"EmptyBody", "", {"空"}}, FailureCase{"Whitespace", " \n", {"空"}},
        FailureCase{"NotJson", R"({"entries": [})", {"JSON", "字节偏移 13"}},
        FailureCase{"TrailingGarbage", R"({"entries": []} x)", {"多余", "字节偏移 16"}},
        FailureCase{"InvalidUtf8", "{\"entries\": [], \"x\": \"\xff\"}", {"UTF-8", "字节偏移 22"}},
        FailureCase{"TopLevelArray", "[]", {"顶层", "数组"}},
        FailureCase{"TopLevelString", R"("entries")", {"顶层", "字符串"}},
        FailureCase{"NoEntries", R"({"updated": "x"})", {"\"entries\""}},
        FailureCase{"EntriesNull", R"({"entries": null})", {"\"entries\"", "null"}},
        FailureCase{"EntriesObject", R"({"entries": {}})", {"\"entries\"", "对象"}},
        FailureCase{"EntriesCapitalised", R"({"Entries": []})", {"缺少 \"entries\""}},
        FailureCase{
            "EntryNotObject", R"({"entries": [)" + entry() + R"(, 3]})", {"第 2 条", "数字"}},
        FailureCase{"MissingBody", withMember("body", ""), {"第 2 条", "e-9", "缺少 \"body\""}},
        FailureCase{"MissingId", withMember("id", ""), {"第 2 条", "缺少 \"id\""}},
        FailureCase{"IdNumber", withMember("id", "17"), {"第 2 条", "\"id\"", "数字"}},
        FailureCase{"TitleNull", withMember("title", "null"), {"e-9", "\"title\"", "null"}},
        FailureCase{"TitleCapitalised",
                    "{\"entries\":[{\"id\":\"x\",\"author\":\"a\",\"date\":\"d\",\"Title\":\"t\","
                    "\"done\":[],\"problems\":[],\"body\":\"\"}]}",
                    {"缺少 \"title\""}},
        FailureCase{"DoneNull", withMember("done", "null"), {"\"done\"", "null"}},
        FailureCase{"DoneString", withMember("done", "\"a\""), {"\"done\"", "字符串"}},
        FailureCase{
            "DoneItemNumber", withMember("done", "[\"a\", 2]"), {"\"done\"", "第 2 项", "数字"}},
        FailureCase{"ProblemsItemNull",
                    withMember("problems", "[null]"),
                    {"\"problems\"", "第 1 项", "null"}},
        FailureCase{"AuthorBool", withMember("author", "true"), {"\"author\"", "布尔值"}},
        FailureCase{"UpdatedNumber", R"({"entries": [], "updated": 5})", {"\"updated\"", "数字"}},
        // A number too large for a double is still a number, and where a text is wanted
        // it is named as one.
        FailureCase{"IdHugeNumber", withMember("id", "1e400"), {"第 2 条", "\"id\"", "数字"}},
        FailureCase{
            "UpdatedHugeNumber", R"({"entries": [], "updated": -1e400})", {"\"updated\"", "数字"}},
        FailureCase{"EntryHugeInteger",
                    R"({"entries": [)" + std::string(400, '9') + "]}",
                    {"第 1 条", "数字"}},
        // What is not JSON fails in an ignored member too.
        FailureCase{"IgnoredLeadingZero", R"({"entries": [], "x": 01})", {"JSON", "字节偏移 22"}},
        FailureCase{"IgnoredBareMinus", R"({"entries": [], "x": -})", {"JSON", "字节偏移 22"}},
        FailureCase{"IgnoredEmptyExponent", R"({"entries": [], "x": 1e})", {"JSON", "字节偏移 23"}},
        FailureCase{
            "IgnoredHugeNumberRunOn", R"({"entries": [], "x": 1e400x})", {"JSON", "字节偏移 26"}},
        FailureCase{"IgnoredHugeNumberThenBrokenFeed",
                    R"({"entries": [], "x": 1e400, "y": [})",
                    {"JSON", "字节偏移 34"}},
        FailureCase{"IgnoredHugeNumberTooDeep",
                    R"({"entries": [], "x": )" + std::string(1024, '[') + "1e400" +
                        std::string(1024, ']') + "}",
                    {"嵌套"}},
        // Members are checked in their order: the first wrong one is named.
        FailureCase{"FirstWrongMemberNamed",
                    R"({"entries":[{"id":"q","author":1,"date":null,"title":"t","done":[],)"
                    R"("problems":[],"body":""}]})",
                    {"\"author\""}},
        // An id that would break the one-line message is shown escaped, and long ids cut short.
        FailureCase{"IdWithLineBreak",
                    R"({"entries":[{"id":"a\nb","author":"a","date":"d","title":"t","done":[],)"
                    R"("problems":[]}]})",
                    {"a\\u000ab", "缺少 \"body\""}},
        // Cut short at 40 UTF-16 units, but never between the two halves of an emoji.
        FailureCase{"LongIdCutBeforeAnEmoji",
                    R"({"entries":[{"id":")" + std::string(39, 'a') +
                        R"(🐟zzz","author":"a","date":"d","title":"t","done":[],"problems":[]}]})",
                    {"（id \"" + std::string(39, 'a') + "…\"）", "缺少 \"body\""}}),
    [](const auto& info) { return std::string(info.param.name); });

// A member that is not one of ours, at the top or in an entry, holding any JSON value: the
// feed decodes as if the member were not there.
struct IgnoredValueCase {
  // Used as the test's name, with the same limits as FailureCase::name.
  const char* name;
  // Raw JSON that is pasted in as the value of "x"; it must be valid, since the test expects the
  // feed to decode.
  std::string value;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as the
// struct.
void PrintTo(const IgnoredValueCase& c, std::ostream* out) { *out << c.name; }

// Separate from FeedDecoderFailures because a fixture is tied to one parameter type.
class IgnoredMembers : public ::testing::TestWithParam<IgnoredValueCase> {};

// Compares against the same feed decoded without the extra member, so a value that disturbs the
// entry's texts is caught as well as one that makes decoding fail.
TEST_P(IgnoredMembers, DecodeAsIfTheMemberWereNotThere) {
  const std::string& value = GetParam().value;
  // "x" stands before "entries", so the decoder has to get past the value before it reaches what
  // it wants.
  const std::string atTop = R"({"x": )" + value + R"(, "entries": [)" + entry() + "]}";
  // substr(1) drops the entry's opening brace, as the new one already stands before "x"; the rest
  // of the members then follow the comma.
  const std::string inEntry = R"({"entries": [{"x": )" + value + "," + entry().substr(1) + "]}";
  const FeedDecodeResult plain = decodeFeed(R"({"entries": [)" + entry() + "]}");
  ASSERT_TRUE(std::holds_alternative<DiaryResponse>(plain));
  for (const std::string& body : {atTop, inEntry}) {
    const FeedDecodeResult result = decodeFeed(body);
    // The streamed std::get runs only when the assertion fails, which is when the result does hold
    // a failure.
    ASSERT_TRUE(std::holds_alternative<DiaryResponse>(result))
        << body.substr(0, 80) << ": "
        << std::get<FeedDecodeFailure>(result).description.toStdString();
    const DiaryResponse& feed = std::get<DiaryResponse>(result);
    // Checked before indexing, as entries[0] on an empty list would be undefined.
    ASSERT_EQ(feed.entries.size(), 1u);
    EXPECT_TRUE(feed.entries[0] == std::get<DiaryResponse>(plain).entries[0]);
    EXPECT_EQ(feed.updated, std::nullopt);
  }
}

// Nested as deep as a feed may be: the entry member sits three levels down.
std::string nested(int depth, const std::string& inner) {
  // nested(2, "5") gives [[5]]. `depth` must not be negative, since the cast would turn it into a
  // huge length. Inside an entry, 1000 arrays lie under the feed object, the entries list and the
  // entry object, so they reach level 1003.
  return std::string(static_cast<std::size_t>(depth), '[') + inner +
         std::string(static_cast<std::size_t>(depth), ']');
}

// These are numbers that a double or a 64-bit integer can't hold, or can't hold exactly, plus deep
// nesting. 18446744073709551616 is 2^64, one more than the unsigned maximum, and
// -9223372036854775809 is one below the signed minimum. The failure table has the counterpart: the
// same kind of number where a text is wanted is an error.
INSTANTIATE_TEST_SUITE_P(
    Values, IgnoredMembers,
    ::testing::Values(IgnoredValueCase{"HugeExponent", "1e400"},
                      IgnoredValueCase{"HugeNegativeExponent", "-1e400"},
                      IgnoredValueCase{"HugeCapitalExponent", "1.5E+400"},
                      IgnoredValueCase{"TinyExponent", "1e-400"},
                      IgnoredValueCase{"HugeInteger", std::string(400, '9')},
                      IgnoredValueCase{"HugeNegativeInteger", "-" + std::string(400, '7')},
                      IgnoredValueCase{"JustPastUnsigned64Bits", "18446744073709551616"},
                      IgnoredValueCase{"JustBelowSigned64Bits", "-9223372036854775809"},
                      IgnoredValueCase{"LongFraction", "0." + std::string(400, '3')},
                      IgnoredValueCase{"HugeNumbersInsideValues",
                                       R"([1, {"a": 1e400, "b": [-1e400, "s", null]}, true])"},
                      IgnoredValueCase{"HugeNumberDeepInArrays", nested(1000, "1e400")},
                      IgnoredValueCase{"DeepArraysWithoutNumbers", nested(1000, "")},
                      IgnoredValueCase{"HugeNumberDeepInObjects",
                                       [] {
                                         // nested() repeats a single character, but each object
                                         // level opens with `{"k":`, so the opening part is built
                                         // in a loop and only the braces are repeated.
                                         std::string text;
                                         for (int i = 0; i < 1000; ++i) text += R"({"k":)";
                                         return text + "1e400" + std::string(1000, '}');
                                       }()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FeedDecoder, DecodesAFeedInArrayOrder) {
  const std::string body = R"({
    "updated": "2026-12-17T09:00:00Z",
    "entries": [
      {"id":"b","author":"kpm","date":"2026-12-16","title":"二","done":[],"problems":[],"body":"","mood":"🙂"},
      {"id":"a","author":"wren","date":"2026-12-17","title":"一 \"引\" \u00e9 \ud83d\udc1f",
       "done":["x","x",""],"problems":["p"],"body":"多\n行"}
    ],
    "extra": {"ignored": [1, 2, {"deep": null}]}
  })";
  const FeedDecodeResult result = decodeFeed(body);
  ASSERT_TRUE(std::holds_alternative<DiaryResponse>(result))
      << std::get<FeedDecodeFailure>(result).description.toStdString();
  const DiaryResponse& feed = std::get<DiaryResponse>(result);
  ASSERT_EQ(feed.entries.size(), 2u);
  EXPECT_EQ(feed.updated, "2026-12-17T09:00:00Z");
  EXPECT_EQ(feed.entries[0].id().utf8(), "b");
  const DiaryEntry& a = feed.entries[1];
  EXPECT_EQ(a.title().utf8(), "一 \"引\" é 🐟");
  // Repeated and empty items are kept: "x", "x", "" stays three items.
  ASSERT_EQ(a.done().size(), 3u);
  EXPECT_EQ(a.done()[1].utf8(), "x");
  EXPECT_TRUE(a.done()[2].isEmpty());
  EXPECT_EQ(a.body().utf8(), "多\n行");
}

TEST(FeedDecoder, AcceptsEmptyTextsListsAndFeeds) {
  struct Case {
    const char* body;
    std::size_t entries;
    // Tells an absent or null "updated" (nullopt) from an empty one (an empty string).
    std::optional<std::string> updated;
  };
  const Case cases[] = {
      {R"({"entries": []})", 0, std::nullopt},
      {R"({"entries": [], "updated": null})", 0, std::nullopt},
      {R"({"updated": "", "entries": []})", 0, std::string()},
      {R"({"entries": [{"id":"","author":"","date":"","title":"","done":[],"problems":[],"body":""}]})",
       1, std::nullopt},
      // Members in any order, and the first of two duplicates counts.
      {R"({"entries": [{"body":"","problems":[],"done":[],"title":"","date":"","author":"","id":"x","id":3}]})",
       1, std::nullopt},
  };
  for (const Case& c : cases) {
    const FeedDecodeResult result = decodeFeed(c.body);
    ASSERT_TRUE(std::holds_alternative<DiaryResponse>(result))
        << c.body << ": " << std::get<FeedDecodeFailure>(result).description.toStdString();
    EXPECT_EQ(std::get<DiaryResponse>(result).entries.size(), c.entries) << c.body;
    EXPECT_EQ(std::get<DiaryResponse>(result).updated, c.updated) << c.body;
  }
}

// The decoder only reads the body it is handed: one that another holder shares (a writer of
// the cache, say) stays as it came, and when it has room for the parser's padding it is not
// copied either: the texts without escapes are the holder's bytes.
TEST(FeedDecoder, ReadsAHandedBodyWithoutWritingOrCopyingIt) {
  // Mixes texts with and without escapes, since only those without can be used where they lie. The
  // bad variant drops the last three characters, `}]}`, and closes again after a broken literal,
  // so the fault comes after the escapes.
  const std::string good =
      R"({"entries":[{"id":"plain","author":"kpm","date":"2026-12-17","title":"a\nb\"c\u4e2d",)"
      R"("done":["\ud83d\udc1f","x\ty"],"problems":[],"body":"多\n行"}]})";
  // Escapes undone before a fault further on, where the walk gives up.
  const std::string bad = good.substr(0, good.size() - 3) + R"(,"x":tru}]})";
  for (const std::string& text : {good, bad}) {
    QByteArray held;
    // Spare capacity beyond the text is what lets the decoder work without a copy; without it the
    // pointer check at the end need not hold.
    held.reserve(static_cast<qsizetype>(text.size()) + 256);
    held.append(text.data(), static_cast<qsizetype>(text.size()));
    // Built from pointer and size to get a deep copy. A plain copy would share the buffer, so a
    // write into it would change both sides and the comparison would still pass.
    const QByteArray before = QByteArray(held.constData(), held.size());
    const FeedDecodeResult result = decodeFeedBody(held);
    EXPECT_EQ(held, before) << text;
    if (text == bad) {
      EXPECT_TRUE(std::holds_alternative<FeedDecodeFailure>(result));
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<DiaryResponse>(result));
    const DiaryEntry& entry = std::get<DiaryResponse>(result).entries.at(0);
    EXPECT_EQ(entry.title().utf8(), "a\nb\"c中");
    EXPECT_EQ(entry.done()[0].utf8(), "\U0001F41F");
    EXPECT_EQ(entry.done()[1].utf8(), "x\ty");
    EXPECT_EQ(entry.body().utf8(), "多\n行");
    // This id has no escapes, so its view must point into the buffer of `held`. Equal content
    // would not prove that, hence the check on the address.
    const char* id = entry.id().utf8().data();
    EXPECT_TRUE(id >= held.constData() && id < held.constData() + held.size());
  }
}

// The brackets are balanced, so depth is the only thing wrong with the body. At 100000 levels, a
// parser that recursed for each one without a limit could crash the test program instead of
// returning a failure.
TEST(FeedDecoder, DeepNestingFailsWithoutExhaustingTheStack) {
  const std::string deep =
      "{\"entries\":[],\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  const FeedDecodeResult result = decodeFeed(deep);
  ASSERT_TRUE(std::holds_alternative<FeedDecodeFailure>(result));
  EXPECT_TRUE(std::get<FeedDecodeFailure>(result).description.contains(QStringLiteral("嵌套")));
}

}  // namespace
}  // namespace quillnest
