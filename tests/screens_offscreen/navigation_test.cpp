// Navigation and the screens' tasks: pushing an entry and going back (which brings the root
// screen into view again and so refreshes), the appearance task's cancellation, the settings
// sheet opening and closing without a refresh, and button refreshes outliving the screen.

#include "tests/screens_offscreen/screen_test.h"

#include <QGuiApplication>
#include <QPointingDevice>
#include <QQuickItem>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtesttouch.h>

#include <functional>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

const std::vector<DiaryEntryFields>& kEntries = twoDayDiary();

class NavigationTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    serveFeed(kEntries);
    open();
    ASSERT_TRUE(waitIdle());
  }
  bool waitForRoot() {
    const bool back = QTest::qWaitFor([this] { return rootShown(); }, kWaitLimitMs);
    ScreenHarness::settle();
    return back;
  }
};

struct BackWay {
  std::string name;
  std::function<void(ScreenHarness&)> goBack;
};
// ctest lists each case with its printed parameter: its name, not its bytes.
void PrintTo(const BackWay& c, std::ostream* out) { *out << c.name; }

// Two fingers on a touchpad moved `distance` towards the trailing edge, as one gesture.
void swipeTouchpad(ScreenHarness& screen, double distance) {
  static const QPointingDevice* const touchpad =
      QTest::createTouchDevice(QInputDevice::DeviceType::TouchPad);
  const QPointF at(200, 400);
  const QPointF global = screen.window().mapToGlobal(at);
  const auto send = [&](QPointF delta, Qt::ScrollPhase phase) {
    QWheelEvent wheel(at, global, delta.toPoint(), (delta * 2).toPoint(), Qt::NoButton,
                      Qt::NoModifier, phase, false, Qt::MouseEventNotSynthesized, touchpad);
    QGuiApplication::sendEvent(&screen.window(), &wheel);
    QTest::qWait(10);
  };
  send({}, Qt::ScrollBegin);
  for (int step = 0; step < 10; ++step) send({distance / 10, 0}, Qt::ScrollUpdate);
  send({}, Qt::ScrollEnd);
}

class GoingBackTest : public NavigationTest, public ::testing::WithParamInterface<BackWay> {};

TEST_P(GoingBackTest, ReturnsToTheListAndRefreshesAsTheRootComesIntoView) {
  const int before = feedRequests();
  ASSERT_TRUE(openEntry("one"));
  EXPECT_EQ(textOf(shown("backTitle")), "日记");
  EXPECT_EQ(textOf(shown("barTitle")), "阿竹");
  // Served by now, had opening the entry refreshed.
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(feedRequests(), before);

  GetParam().goBack(screen());
  ASSERT_TRUE(waitForRoot());
  EXPECT_TRUE(waitForRequests(before + 1));
  EXPECT_TRUE(waitIdle());
  EXPECT_TRUE(isShown("diaryList"));
  EXPECT_FALSE(isShown("backButton"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GoingBackTest,
    ::testing::Values(
        BackWay{"BackButton", [](ScreenHarness& screen) { screen.tap(screen.find("backButton")); }},
        BackWay{"Escape", [](ScreenHarness& screen) { screen.pressKey(Qt::Key_Escape); }},
        BackWay{"AltLeft",
                [](ScreenHarness& screen) { screen.pressKey(Qt::Key_Left, Qt::AltModifier); }},
        // A finger from the leading edge, let go past a third of the width, or flicked.
        BackWay{"SwipeFromTheEdge",
                [](ScreenHarness& screen) {
                  const double y = screen.window().height() / 2;
                  screen.drag({4, y}, {220, y}, 400ms, ScreenHarness::Pointer::Touch);
                }},
        BackWay{"FlickFromTheEdge",
                [](ScreenHarness& screen) {
                  const double y = screen.window().height() / 2;
                  screen.drag({4, y}, {84, y}, 60ms, ScreenHarness::Pointer::Touch);
                }},
        BackWay{"MouseBackButton",
                [](ScreenHarness& screen) {
                  QTest::mouseClick(&screen.window(), Qt::BackButton, Qt::NoModifier,
                                    QPoint(200, 400));
                }},
        BackWay{"TouchpadSwipe", [](ScreenHarness& screen) { swipeTouchpad(screen, 200); }}),
    [](const ::testing::TestParamInfo<BackWay>& info) { return info.param.name; });

// Short of a third of the width and slowly, or sideways on a touchpad by less, the screen
// stays: it slides back to its place.
TEST_F(NavigationTest, AShortSwipeLeavesTheEntryOpen) {
  const int before = feedRequests();
  ASSERT_TRUE(openEntry("one"));
  const double x = shown("detailStack")->mapToScene(QPointF()).x();
  const double y = screen().window().height() / 2;
  screen().drag({4, y}, {100, y}, 800ms, ScreenHarness::Pointer::Touch);
  ScreenHarness::settle();
  EXPECT_TRUE(detailShown());
  EXPECT_NEAR(shown("detailStack")->mapToScene(QPointF()).x(), x, 0.5);
  swipeTouchpad(screen(), 60);
  ScreenHarness::settle();
  EXPECT_TRUE(detailShown());
  // A finger that starts away from the edge scrolls, or does nothing, as before.
  screen().drag({120, y}, {360, y}, 400ms, ScreenHarness::Pointer::Touch);
  ScreenHarness::settle();
  EXPECT_TRUE(detailShown());
  EXPECT_EQ(feedRequests(), before);
}

// While the finger is down the entry follows it, with the list coming out from under it.
TEST_F(NavigationTest, TheEntryFollowsTheFingerFromTheEdge) {
  static QPointingDevice* const touchScreen = QTest::createTouchDevice();
  ASSERT_TRUE(openEntry("one"));
  QQuickItem* detail = shown("detailStack");
  const double x = detail->mapToScene(QPointF()).x();
  const int y = screen().window().height() / 2;
  QTest::touchEvent(&screen().window(), touchScreen).press(0, QPoint(4, y));
  for (int at = 14; at <= 154; at += 10) {
    QTest::touchEvent(&screen().window(), touchScreen).move(0, QPoint(at, y));
    QTest::qWait(16);
  }
  ScreenHarness::settle();
  const double followed = detail->mapToScene(QPointF()).x() - x;
  EXPECT_GT(followed, 100);
  EXPECT_LE(followed, 150.5);
  EXPECT_TRUE(isShown("diaryList"));
  // Back towards the edge, and let go there: the entry stays.
  for (int at = 144; at >= 14; at -= 10) {
    QTest::touchEvent(&screen().window(), touchScreen).move(0, QPoint(at, y));
    QTest::qWait(16);
  }
  QTest::touchEvent(&screen().window(), touchScreen).release(0, QPoint(14, y));
  ScreenHarness::settle();
  EXPECT_TRUE(detailShown());
  EXPECT_NEAR(detail->mapToScene(QPointF()).x(), x, 0.5);
}

TEST_F(NavigationTest, TheAppearanceRefreshIsCancelledWhenTheRootLeavesFirst) {
  ASSERT_TRUE(openEntry("one"));
  serve(ScriptedReply::silence());
  screen().pressKey(Qt::Key_Escape);
  ASSERT_TRUE(waitForRoot());
  ASSERT_TRUE(store().loading());

  ASSERT_TRUE(openEntry("two"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return !store().loading(); }, kWaitLimitMs));
  EXPECT_TRUE(store().errorText().startsWith("连不上：")) << store().errorText().toStdString();
  EXPECT_TRUE(store().hasEntries());
}

TEST_F(NavigationTest, AButtonRefreshRunsOnWhenTheRootLeaves) {
  serve(slowly(ScriptedReply::ok(feedJson(kEntries)), 600ms));
  screen().tap(shown("refreshButton"));
  ASSERT_TRUE(store().loading());
  ASSERT_TRUE(openEntry("two"));
  ASSERT_TRUE(waitIdle());
  EXPECT_FALSE(store().hasError()) << store().errorText().toStdString();
}

constexpr auto Mouse = ScreenHarness::Pointer::Mouse;
constexpr auto Touch = ScreenHarness::Pointer::Touch;

// Pulls the sheet down by its bar (the last bar in the window is the sheet's).
void dragSheetDown(ScreenHarness& screen, ScreenHarness::Pointer pointer, double distance = 400) {
  QQuickItem* bar = screen.findAll("navigationBar").back();
  const QPointF from = bar->mapToScene(QPointF(bar->width() / 2, 20));
  screen.drag(from, from + QPointF(0, distance), std::chrono::milliseconds(300), pointer);
}

struct CloseWay {
  std::string name;
  std::function<void(ScreenHarness&)> close;
};
// ctest lists each case with its printed parameter: its name, not its bytes.
void PrintTo(const CloseWay& c, std::ostream* out) { *out << c.name; }

class SheetTest : public NavigationTest, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(SheetTest, OpensAndClosesWithoutARefresh) {
  const int before = feedRequests();
  EXPECT_FALSE(showSettingsFlag());
  ASSERT_TRUE(openSettings());
  EXPECT_TRUE(showSettingsFlag());

  GetParam().close(screen());
  ASSERT_TRUE(QTest::qWaitFor([this] { return !isShown("sheetPanel"); }, kWaitLimitMs));
  EXPECT_FALSE(showSettingsFlag());
  ScreenHarness::settle();
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(feedRequests(), before);
  EXPECT_FALSE(store().loading());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SheetTest,
    ::testing::Values(
        CloseWay{"DoneButton",
                 [](ScreenHarness& screen) { screen.tap(screen.find("doneButton")); }},
        CloseWay{"DragDown", [](ScreenHarness& screen) { dragSheetDown(screen, Mouse); }},
        CloseWay{"SwipeDown", [](ScreenHarness& screen) { dragSheetDown(screen, Touch); }}),
    [](const ::testing::TestParamInfo<CloseWay>& info) { return info.param.name; });

TEST_F(NavigationTest, AShortDragLeavesTheSheetOpen) {
  ASSERT_TRUE(openSettings());
  dragSheetDown(screen(), Mouse, 60);
  ScreenHarness::settle();
  EXPECT_TRUE(showSettingsFlag());
  EXPECT_TRUE(isShown("apiBaseField"));
}

}  // namespace
}  // namespace quillnest::testing
