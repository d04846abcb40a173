// The reader's place in the list: refreshes (one after going back from an entry, one after
// the app became active again, one with new rows above or with the top row gone) leave the
// rows in sight where they were.

#include "app/scene/scene_phase.h"
#include "tests/screens_offscreen/screen_test.h"

#include <QQuickItem>
#include <QTest>

#include <functional>
#include <string>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

// Eight days of eight entries, newest first; ids "d<day>-<n>".
std::vector<DiaryEntryFields> eightDays(int firstDay = 1) {
  std::vector<DiaryEntryFields> feed;
  for (int day = firstDay; day < firstDay + 8; ++day) {
    for (int n = 0; n < 8; ++n) {
      feed.push_back({"d" + std::to_string(day) + "-" + std::to_string(n),
                      "author" + std::to_string(n),
                      "2026-11-" + std::string(day < 10 ? "0" : "") + std::to_string(day),
                      "标题",
                      {"x"},
                      {},
                      "正文"});
    }
  }
  return feed;
}

// A row in sight, and where it is in the window.
struct Place {
  QString id;
  double y = 0;
};

class ListPlaceTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    serveFeed(eightDays());
    open();
    ASSERT_TRUE(waitIdle());
    list_ = shown("diaryList");
    // Some way down, with a row cut by the top of the list.
    screen().turnWheel(list_->mapToScene(QPointF(list_->width() / 2, list_->height() / 2)), -9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list_->property("moving").toBool(); }, kWaitLimitMs));
    ScreenHarness::settle();
    ASSERT_GT(list_->property("contentY").toDouble(), 400.0);
  }

  // The rows in sight, top to bottom.
  std::vector<Place> inSight() {
    const double top = list_->mapToScene(QPointF()).y();
    const double bottom = top + list_->height();
    std::vector<Place> places;
    for (QQuickItem* row : rows()) {
      const double y = row->mapToScene(QPointF()).y();
      if (y + row->height() > top && y < bottom) places.push_back({entryIdOf(row), y});
    }
    return places;
  }
  bool refreshWith(const std::vector<DiaryEntryFields>& feed) {
    serveFeed(feed);
    store().startRefresh();
    const bool idle = waitIdle();
    return idle && !store().hasError();
  }

  QQuickItem* list_ = nullptr;
};

void expectSamePlaces(const std::vector<Place>& before, const std::vector<Place>& after) {
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].id, before[i].id);
    EXPECT_NEAR(after[i].y, before[i].y, 0.5) << before[i].id.toStdString();
  }
}

TEST_F(ListPlaceTest, AnUnchangedFeedMovesNoRow) {
  const std::vector<Place> before = inSight();
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(refreshWith(eightDays()));
  expectSamePlaces(before, inSight());
}

TEST_F(ListPlaceTest, GoingBackFromAnEntryFindsTheListAsItWas) {
  const std::vector<Place> before = inSight();
  const int requests = feedRequests();
  ASSERT_TRUE(openEntry(before[before.size() / 2].id));
  screen().tap(shown("backButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return rootShown(); }, kWaitLimitMs));
  // Coming back into view refreshes the list.
  ASSERT_TRUE(waitForRequests(requests + 1));
  ASSERT_TRUE(waitIdle());
  expectSamePlaces(before, inSight());
}

TEST_F(ListPlaceTest, BecomingActiveAgainFindsTheListAsItWas) {
  const std::vector<Place> before = inSight();
  const int requests = feedRequests();
  screen().app().scenePhaseChanged(ScenePhase::Background);
  screen().app().scenePhaseChanged(ScenePhase::Active);
  ASSERT_TRUE(waitForRequests(requests + 1));
  ASSERT_TRUE(waitIdle());
  expectSamePlaces(before, inSight());
}

TEST_F(ListPlaceTest, RowsAddedAboveLeaveTheRowsInSightInPlace) {
  const std::vector<Place> before = inSight();
  std::vector<DiaryEntryFields> feed = eightDays();
  // A new day on top, and one more entry in each day above the rows in sight.
  for (const DiaryEntryFields& added : eightDays(20)) {
    if (added.id.ends_with("-0")) feed.push_back(added);
  }
  feed.push_back({"d1-new", "aaa", "2026-11-01", "新的", {}, {}, ""});
  ASSERT_TRUE(refreshWith(feed));
  expectSamePlaces(before, inSight());
}

TEST_F(ListPlaceTest, WhenTheTopRowGoesTheNextTakesItsPlace) {
  // A row inside its day (no heading above it, another row below), at the top of the list and
  // partly scrolled out of sight.
  QQuickItem* top = nullptr;
  for (const Place& place : inSight()) {
    QQuickItem* row = rowFor(place.id);
    if (!row->property("firstInDay").toBool() && !row->property("lastInDay").toBool()) {
      top = row;
      break;
    }
  }
  ASSERT_NE(top, nullptr);
  const QString id = entryIdOf(top);
  const double listTop = list_->mapToScene(QPointF()).y();
  list_->setProperty("contentY", list_->property("contentY").toDouble() +
                                     (top->mapToScene(QPointF()).y() - listTop) + 10);
  ScreenHarness::settle();
  const std::vector<Place> before = inSight();
  ASSERT_GE(before.size(), 3u);
  ASSERT_EQ(before[0].id, id);
  const double height = before[1].y - before[0].y;

  std::vector<DiaryEntryFields> feed = eightDays();
  std::erase_if(feed,
                [&](const DiaryEntryFields& e) { return QString::fromStdString(e.id) == id; });
  ASSERT_TRUE(refreshWith(feed));
  const std::vector<Place> after = inSight();
  ASSERT_GE(after.size(), before.size() - 1);
  // Every row after it moved up by its height: the next one is where it was.
  for (std::size_t i = 1; i < before.size(); ++i) {
    EXPECT_EQ(after[i - 1].id, before[i].id);
    EXPECT_NEAR(after[i - 1].y, before[i].y - height, 0.5) << before[i].id.toStdString();
  }
}

}  // namespace
}  // namespace quillnest::testing
