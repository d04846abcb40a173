// Wide windows keep the content of the list, the detail screen and the settings sheet in a
// readable column, centred; below that width the phone's layout stays as it is.

#include "tests/screens_offscreen/screen_test.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <ostream>
#include <string>

namespace quillnest::testing {
namespace {

struct ColumnCase {
  std::string name;
  QSize window;
  double column;  // the width the content keeps, centred
};

void PrintTo(const ColumnCase& c, std::ostream* out) { *out << c.name; }

std::string longBody() {
  std::string body;
  for (int i = 0; i < 400; ++i) body += "words ";
  return body;
}

const DiaryEntryFields kLongEntry = {"long",     "wren", "2026-12-08", "标题",
                                     {"做完了"}, {},     longBody()};

class ReadableColumnTest : public ScreenTest, public ::testing::WithParamInterface<ColumnCase> {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    serveFeed({kLongEntry});
    open();
    ASSERT_TRUE(waitIdle());
    screen().resize(GetParam().window);
  }
  // Where `item` is across the window: its left edge and width.
  static std::pair<double, double> across(QQuickItem* item) {
    return {item->mapToScene(QPointF()).x(), item->width()};
  }
  // `item` stands `inset` in from each side of the column.
  void expectInColumn(QQuickItem* item, double inset) {
    const ColumnCase& c = GetParam();
    const double columnLeft = (c.window.width() - c.column) / 2;
    const auto [left, width] = across(item);
    EXPECT_DOUBLE_EQ(left, columnLeft + inset);
    EXPECT_DOUBLE_EQ(width, c.column - 2 * inset);
  }
};

TEST_P(ReadableColumnTest, ListDetailAndSettingsKeepTheColumn) {
  {
    SCOPED_TRACE("list");
    ASSERT_FALSE(rows().empty());
    expectInColumn(shown("rowCard", rows().front()), 16);
    expectInColumn(shown("dayHeading"), 32);
    EXPECT_DOUBLE_EQ(across(shown("largeTitle")).first,
                     (GetParam().window.width() - GetParam().column) / 2 + 16);
  }
  {
    SCOPED_TRACE("settings");
    ASSERT_TRUE(openSettings());
    for (QQuickItem* card : screen().findAll("formCard")) expectInColumn(card, 16);
    screen().tap(shown("doneButton"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !isShown("sheetPanel"); }, kWaitLimitMs));
  }
  {
    SCOPED_TRACE("detail");
    ASSERT_TRUE(openEntry("long"));
    // The long body gives the widest column there is.
    expectInColumn(shown("detailStack"), 20);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, ReadableColumnTest,
                         ::testing::Values(ColumnCase{"Phone", {390, 844}, 390},
                                           ColumnCase{"JustNarrowerThanWide", {1279, 800}, 1279},
                                           ColumnCase{"Wide", {1280, 800}, 700},
                                           ColumnCase{"Desktop", {1920, 1080}, 700}),
                         [](const ::testing::TestParamInfo<ColumnCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace quillnest::testing
