/*
 * Checks the text that a diary row gives as its accessible name: the author's display name, the
 * title and the counts of done items and problems, joined by full-width commas. Each case builds a
 * DiaryEntry from plain fields, wraps it in an EntryPresentation and compares the whole text.
 */
#include "screens/entry_presentation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace quillnest {
namespace {

struct RowNameCase {
  std::string name;
  DiaryEntryFields entry;
  QString spoken;
};
void PrintTo(const RowNameCase& rowCase, std::ostream* out) { *out << rowCase.name; }

class RowAccessibleNameTest : public ::testing::TestWithParam<RowNameCase> {};

TEST_P(RowAccessibleNameTest, ReadsNameTitleThenTheBadgesShown) {
  EXPECT_EQ(EntryPresentation(DiaryEntry(GetParam().entry)).accessibleName().toStdString(),
            GetParam().spoken.toStdString());
}

// Only the lengths of the two lists matter here: `done` copies of "x" and `problems` empty
// strings, so a problem with no text still counts.
DiaryEntryFields entry(std::string author, std::string title, std::size_t done,
                       std::size_t problems) {
  return {"id",
          std::move(author),
          "2024-01-05",
          std::move(title),
          std::vector<std::string>(done, "x"),
          std::vector<std::string>(problems, ""),
          "body"};
}

// A part that is empty or zero goes along with its comma: an empty title with one done item reads
// "阿竹，1 成就". A handle without a known name is read as it stands, and 1200 gets no grouping mark.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowAccessibleNameTest,
    ::testing::Values(
        RowNameCase{"BothBadges", entry("wren", "星期几的问题修好了", 2, 1),
                    "阿竹，星期几的问题修好了，2 成就，1 问题"},
        RowNameCase{"NoBadges", entry("kpm", "发布", 0, 0), "KPM，发布"},
        RowNameCase{"ProblemsOnly", entry("kpm", "卡住了", 0, 3), "KPM，卡住了，3 问题"},
        RowNameCase{"CountsInPlainDigits", entry("wren", "很多", 1200, 0), "阿竹，很多，1200 成就"},
        RowNameCase{"UnknownAuthorByHandle", entry("小周", "回归", 1, 0), "小周，回归，1 成就"},
        RowNameCase{"EmptyTitleLeavesNoPause", entry("wren", "", 1, 0), "阿竹，1 成就"},
        RowNameCase{"EmptyHandleLeavesNoPause", entry("", "无名", 0, 0), "无名"},
        RowNameCase{"TitleKeptWhole", entry("kpm", "第一行\n第二行\n第三行", 0, 0),
                    "KPM，第一行\n第二行\n第三行"}),
    [](const ::testing::TestParamInfo<RowNameCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quillnest
