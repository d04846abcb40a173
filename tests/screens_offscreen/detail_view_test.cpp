// The detail screen: its title, header and the sections present for each kind of entry.

#include "tests/screens_offscreen/screen_test.h"

#include <QQuickItem>

#include <string>

namespace quillnest::testing {
namespace {

// Holds only what the screen derives from the entry. The expected title, date and body are taken
// from `entry` itself, so those must appear exactly as served.
struct DetailCase {
  std::string name;
  DiaryEntryFields entry;
  QString barTitle;
  QString emoji;
  std::vector<QString> done;  // item lines shown, in order; empty: no section
  std::vector<QString> problems;
  bool showsBody;
};
// ctest lists each case with its printed parameter: its name, not its bytes.
void PrintTo(const DetailCase& c, std::ostream* out) { *out << c.name; }

class DetailViewTest : public ScreenTest, public ::testing::WithParamInterface<DetailCase> {
 protected:
  // A missing section and a section without items both give an empty list here, which is why the
  // test checks separately whether the section is shown.
  std::vector<QString> itemsOf(const QString& sectionName) {
    std::vector<QString> texts;
    QQuickItem* section = screen().find(sectionName);
    if (section == nullptr) return texts;
    for (QQuickItem* item : screen().findAll("sectionItemText", section)) {
      texts.push_back(textOf(item));
    }
    return texts;
  }
  // Scene coordinates, so that the tops of items with different parents can be subtracted from
  // each other.
  double topOf(QQuickItem* item) { return item->mapToScene(QPointF()).y(); }
};

TEST_P(DetailViewTest, ShowsTheHeaderAndOnlyTheSectionsThatHaveSomething) {
  const DetailCase& c = GetParam();
  // The feed has to be in place before the window opens, so that the first load already finds the
  // entry.
  serveFeed({c.entry});
  open();
  ASSERT_TRUE(waitIdle());
  ASSERT_TRUE(openEntry(QString::fromStdString(c.entry.id)));

  EXPECT_EQ(textOf(shown("barTitle")), c.barTitle);
  EXPECT_EQ(textOf(shown("detailEmoji")), c.emoji);
  EXPECT_EQ(textOf(shown("detailTitle")), QString::fromStdString(c.entry.title));
  EXPECT_EQ(textOf(shown("detailDate")), QString::fromStdString(c.entry.date));
  EXPECT_EQ(itemsOf("doneSection"), c.done);
  EXPECT_EQ(itemsOf("problemsSection"), c.problems);
  // The count of items decides, not their text: three items of which one is an empty string still
  // call for the section.
  EXPECT_EQ(isShown("doneSection"), !c.done.empty());
  EXPECT_EQ(isShown("problemsSection"), !c.problems.empty());
  EXPECT_EQ(isShown("bodySection"), c.showsBody);
  if (c.showsBody) {
    EXPECT_EQ(textOf(shown("detailBody")), QString::fromStdString(c.entry.body));
  }

  // Absent sections take no room: 20 points stand between the children that are shown.
  std::vector<QQuickItem*> children = {shown("detailHeader")};
  for (const char* name : {"doneSection", "problemsSection", "bodySection"}) {
    // Leaving out the absent sections makes the shown ones neighbours. With problems but nothing
    // done, the problems section is measured against the header: a header ending at 100 puts it at
    // 120. With the header alone the loop below has nothing to compare.
    if (QQuickItem* child = screen().find(name)) children.push_back(child);
  }
  for (std::size_t i = 1; i < children.size(); ++i) {
    EXPECT_DOUBLE_EQ(topOf(children[i]) - (topOf(children[i - 1]) + children[i - 1]->height()),
                     20.0);
  }
}

// The odd cases pin down what is left untouched. " wren" with a leading space is not taken for
// wren, so the bar shows it as it stands with the fallback emoji; the date "not-a-day" and the
// title with its tags appear literally; and a body of nothing but white space still counts as a
// body. The names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Entries, DetailViewTest,
    ::testing::Values(
        DetailCase{"Everything",
                   {"all", "wren", "2026-12-08", "全都有", {"做完了"}, {"卡住了"}, "正文"},
                   "阿竹",
                   "🐟",
                   {"做完了"},
                   {"卡住了"},
                   true},
        DetailCase{"HeaderAlone",
                   {"bare", "kpm", "2026-12-08", "只有标题", {}, {}, ""},
                   "KPM",
                   "🤖",
                   {},
                   {},
                   false},
        DetailCase{"ProblemsButNothingDone",
                   {"stuck", "wren", "2026-12-08", "卡住", {}, {"一", "二"}, ""},
                   "阿竹",
                   "🐟",
                   {},
                   {"一", "二"},
                   false},
        DetailCase{"EqualAndEmptyItemsAllShown",
                   {"twice", "wren", "2026-12-08", "重复", {"同一件", "同一件", ""}, {}, ""},
                   "阿竹",
                   "🐟",
                   {"同一件", "同一件", ""},
                   {},
                   false},
        DetailCase{"BlankBodyStillShown",
                   {"blank", "wren", "2026-12-08", "空白", {}, {}, "  \n "},
                   "阿竹",
                   "🐟",
                   {},
                   {},
                   true},
        DetailCase{"UnknownAuthor",
                   {"stranger", " wren", "not-a-day", "<b>不是标记</b>", {}, {}, ""},
                   " wren",
                   "📝",
                   {},
                   {},
                   false},
        DetailCase{
            "EmptyAuthor", {"anon", "", "2026-12-08", "无名", {}, {}, ""}, "", "📝", {}, {}, false}),
    [](const ::testing::TestParamInfo<DetailCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quillnest::testing
