// Navigation and the screens' tasks: pushing an entry and going back (which brings the root
// screen into view again and so refreshes), the appearance task's cancellation, the settings
// sheet opening and closing without a refresh, and button refreshes outliving the screen.

#include "tests/ui/screen_test.h"

#include <QQuickItem>
#include <QTest>

#include <functional>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

// The tests open entries by the ids "one" and "two", so the diary has to hold both; the bar title
// checked after opening "one" depends on that entry's author too.
const std::vector<DiaryEntryFields>& kEntries = twoDayDiary();

class NavigationTest : public ScreenTest {
 protected:
  // Each test starts from a listed feed with no refresh running, so the request counts it takes
  // leave out the first load.
  void SetUp() override {
    ScreenTest::SetUp();
    serveFeed(kEntries);
    open();
    ASSERT_TRUE(waitIdle());
    ScreenHarness::settle();
  }
  // A timeout comes back as false for the caller to assert. Settling follows the wait, so that
  // later taps meet a screen at rest.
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

// The parameter sits in a derived fixture, so the TEST_F cases on NavigationTest run once, not
// once for each way back.
class GoingBackTest : public NavigationTest, public ::testing::WithParamInterface<BackWay> {};

TEST_P(GoingBackTest, ReturnsToTheListAndRefreshesAsTheRootComesIntoView) {
  const int before = feedRequests();
  ASSERT_TRUE(openEntry("one"));
  EXPECT_EQ(textOf(shown("backTitle")), "日记");
  EXPECT_EQ(textOf(shown("barTitle")), "阿竹");
  // Gives a request set off by the push time to arrive; without the pause the count could be
  // compared too early.
  ScreenHarness::settle(100ms);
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
                [](ScreenHarness& screen) { screen.pressKey(Qt::Key_Left, Qt::AltModifier); }}),
    [](const ::testing::TestParamInfo<BackWay>& info) { return info.param.name; });

TEST_F(NavigationTest, TheAppearanceRefreshIsCancelledWhenTheRootLeavesFirst) {
  ASSERT_TRUE(openEntry("one"));
  // Scripted only once the entry is open, so that the refresh on the way back is the one left
  // unanswered, still loading when the next entry opens.
  serve(ScriptedReply::silence());
  screen().pressKey(Qt::Key_Escape);
  ASSERT_TRUE(waitForRoot());
  ASSERT_TRUE(store().loading());

  ASSERT_TRUE(openEntry("two"));
  // With no reply coming, it is the root's leaving that has to end the loading. The cancelled
  // refresh reports a connection error, and the entries from the first load stay.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !store().loading(); }, kWaitLimitMs));
  EXPECT_TRUE(store().errorText().startsWith("连不上：")) << store().errorText().toStdString();
  EXPECT_TRUE(store().hasEntries());
}

TEST_F(NavigationTest, AButtonRefreshRunsOnWhenTheRootLeaves) {
  // The 600 ms delay keeps the call in flight while the entry opens. A cancelled call would leave
  // an error, as in the test above, so the absence of one shows that this call ran to its end.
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
  // Leaves a refresh set off by the closing time to reach the server before the counts are
  // compared.
  ScreenHarness::settle(100ms);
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
  // 60 points, against the 400 that close the sheet in SheetTest. The field is checked besides the
  // flag, so the sheet's content must still be in place.
  dragSheetDown(screen(), Mouse, 60);
  ScreenHarness::settle();
  EXPECT_TRUE(showSettingsFlag());
  EXPECT_TRUE(isShown("apiBaseField"));
}

}  // namespace
}  // namespace quillnest::testing
