// The navigation bar of the root screen: its items drawn at the bar's insets, and its title,
// which shows once the list's large title has scrolled out of sight.

#include "tests/screens_offscreen/screen_test.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <string>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

class NavigationBarTest : public ScreenTest {
 protected:
  void openListing(int count) {
    std::vector<DiaryEntryFields> entries;
    for (int i = 0; i < count; ++i) {
      entries.push_back({"e" + std::to_string(i), "wren", "2026-12-08", "标题", {}, {}, ""});
    }
    serveFeed(entries);
    open();
    ASSERT_TRUE(waitIdle());
  }
};

TEST_F(NavigationBarTest, DrawsItsItemsSixteenPointsFromItsEnds) {
  openListing(1);
  QQuickItem* refresh = shown("refreshButton");
  QQuickItem* gear = shown("settingsButton");
  const double inset = refresh->property("contentInset").toDouble();
  ASSERT_GT(inset, 0.0);
  EXPECT_DOUBLE_EQ(refresh->mapToScene(QPointF(inset, 0)).x(), 16.0);
  const double gearInset = gear->property("contentInset").toDouble();
  EXPECT_DOUBLE_EQ(gear->mapToScene(QPointF(gear->width() - gearInset, 0)).x(),
                   screen().window().width() - 16.0);
}

TEST_F(NavigationBarTest, ShowsTheTitleOnceTheLargeTitleHasScrolledAway) {
  openListing(40);
  EXPECT_FALSE(isShown("barTitle"));
  EXPECT_TRUE(isShown("largeTitle"));

  QQuickItem* list = shown("diaryList");
  const QPointF from = list->mapToScene(QPointF(list->width() / 2, list->height() - 40));
  screen().drag(from, from - QPointF(0, 200), 600ms);
  ScreenHarness::settle();
  ASSERT_GT(list->property("contentY").toDouble(), 100.0);
  EXPECT_EQ(textOf(shown("barTitle")), "日记");
}

}  // namespace
}  // namespace quillnest::testing
