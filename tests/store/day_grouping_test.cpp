#include "store/day_grouping.h"

#include "tests/testkit/entries.h"

#include <gtest/gtest.h>

namespace quillnest {
namespace {

using testing::idsOf;
using testing::shapeOf;

DiaryEntry make(std::string id, std::string author, std::string date) {
  return testing::entryOf(std::move(id), std::move(author), std::move(date));
}

struct GroupingCase {
  const char* name;
  std::vector<DiaryEntry> entries;  // as the store holds them, or in any order
  std::vector<std::string> groups;
};
// ctest lists each case with its printed parameter: its name, not its bytes.
void PrintTo(const GroupingCase& c, std::ostream* out) { *out << c.name; }

class DayGrouping : public ::testing::TestWithParam<GroupingCase> {};

TEST_P(DayGrouping, GroupsByDayNewestFirstAndByAuthorWithinADay) {
  const GroupingCase& c = GetParam();
  EXPECT_EQ(shapeOf(groupByDay(c.entries)), c.groups);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DayGrouping,
    ::testing::Values(
        GroupingCase{"Empty", {}, {}},
        GroupingCase{"Single", {make("a", "wren", "2026-12-07")}, {"2026-12-07: a"}},
        GroupingCase{"TwoDays",
                     {make("w7", "wren", "2026-12-07"), make("k7", "kpm", "2026-12-07"),
                      make("w8", "wren", "2026-12-08")},
                     {"2026-12-08: w8", "2026-12-07: k7 w7"}},
        // Code-point order, no case folding: upper case comes first.
        GroupingCase{"AuthorsByCodePoint",
                     {make("z", "zoe", "d"), make("b", "bob", "d"), make("B", "Zed", "d"),
                      make("c", "\u00e9mile", "d"), make("e", "", "d")},
                     {"d: e B b z c"}},
        // The same author twice on one day keeps feed order.
        GroupingCase{
            "StableWithinAnAuthor",
            {make("first", "wren", "d"), make("k", "kpm", "d"), make("second", "wren", "d")},
            {"d: k first second"}},
        // Days compare as text: "2026-3-01" sorts above "2026-12-01".
        GroupingCase{"DaysAsText",
                     {make("dec", "a", "2026-12-01"), make("mar", "a", "2026-3-01")},
                     {"2026-3-01: mar", "2026-12-01: dec"}},
        GroupingCase{"EmptyDayLast",
                     {make("none", "a", ""), make("day", "a", "2026-12-01")},
                     {"2026-12-01: day", ": none"}},
        // Days in any order, interleaved: one group each, still newest first.
        GroupingCase{"Interleaved",
                     {make("1", "a", "2026-12-01"), make("2", "a", "2026-12-03"),
                      make("3", "b", "2026-12-01"), make("4", "a", "2026-12-02")},
                     {"2026-12-03: 2", "2026-12-02: 4", "2026-12-01: 1 3"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DayGroupingEquivalence, CanonicallyEquivalentDaysAndAuthorsAreOne) {
  // The same day once composed and once decomposed is one group, named as its first entry
  // wrote it; equivalent handles count as equal authors, so feed order decides between them.
  const std::vector<DiaryEntry> entries = {
      make("composed", "\u00e9mile", "day-\u00e9"), make("other", "abe", "day-a"),
      make("decomposed", "e\u0301mile", "day-e\u0301"), make("earlier", "abe", "day-e\u0301")};
  const auto groups = groupByDay(entries);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].day.utf8(), "day-\u00e9");
  EXPECT_EQ(shapeOf(groups)[0], "day-\u00e9: earlier composed decomposed");
  EXPECT_EQ(shapeOf(groups)[1], "day-a: other");
}

TEST(RefreshOrder, NewestDayFirstStableAmongEqualDays) {
  std::vector<DiaryEntry> entries = {make("6", "a", "2026-12-06"), make("8a", "a", "2026-12-08"),
                                     make("7", "a", "2026-12-07"), make("8b", "a", "2026-12-08")};
  sortNewestDayFirst(entries);
  EXPECT_EQ(idsOf(entries), (std::vector<std::string>{"8a", "8b", "7", "6"}));
}

}  // namespace
}  // namespace quillnest
