// More than one window: each shows its own root screen, with its own navigation and sheet,
// over the one store of the process. The desktop's "new window" key (Ctrl+N) opens another.

#include "tests/screens_offscreen/screen_test.h"

#include "screens/appearance_task.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

const std::vector<DiaryEntryFields>& kEntries = twoDayDiary();

class WindowsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    serveFeed(kEntries);
  }

  // Ctrl+N in the window being driven; the window it opens, now driven, or null.
  QQuickWindow* pressNewWindow() {
    const std::size_t before = screen().windows().size();
    screen().pressKey(Qt::Key_N, Qt::ControlModifier);
    if (!QTest::qWaitFor([&] { return screen().windows().size() == before + 1; }, 5'000)) {
      return nullptr;
    }
    QQuickWindow* opened = screen().windows().back();
    EXPECT_TRUE(screen().drive(opened));
    ScreenHarness::settle();
    return opened;
  }

  // The store that the driven window's root screen reads.
  DiaryStore* storeOfDrivenWindow() {
    auto* task =
        qobject_cast<AppearanceTask*>(screen().findObject(QStringLiteral("appearanceTask")));
    return task ? task->store() : nullptr;
  }
};

TEST_F(WindowsTest, CtrlNOpensAnotherWindowWithItsOwnRootOverTheSameStore) {
  open();
  ASSERT_TRUE(waitIdle());
  QQuickWindow* first = &screen().window();
  QQuickItem* firstRoot = screen().rootView();

  QQuickWindow* second = pressNewWindow();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_TRUE(second->isVisible());
  ASSERT_NE(screen().rootView(), nullptr);
  EXPECT_NE(screen().rootView(), firstRoot);
  EXPECT_EQ(storeOfDrivenWindow(), &store());
  EXPECT_TRUE(rootShown());
  EXPECT_EQ(rows().size(), kEntries.size());
}

TEST_F(WindowsTest, EachWindowHasItsOwnNavigationAndSheet) {
  open();
  ASSERT_TRUE(waitIdle());
  QQuickWindow* first = &screen().window();
  QQuickWindow* second = pressNewWindow();
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(waitIdle());

  ASSERT_TRUE(screen().drive(first));
  ASSERT_TRUE(openEntry("one"));
  ASSERT_TRUE(screen().drive(second));
  EXPECT_TRUE(rootShown());
  ASSERT_TRUE(openSettings());
  EXPECT_TRUE(showSettingsFlag());

  ASSERT_TRUE(screen().drive(first));
  EXPECT_TRUE(detailShown());
  EXPECT_FALSE(showSettingsFlag());
}

TEST_F(WindowsTest, ASecondRootDuringARefreshMakesNoSecondRequest) {
  serve(slowly(ScriptedReply::ok(feedJson(kEntries)), 2s));
  open();
  ASSERT_TRUE(waitForRequests(1));
  ASSERT_TRUE(store().loading());

  QQuickWindow* second = pressNewWindow();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(store().loading());
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(feedRequests(), 1);
  // The one refresh's entries are on both screens.
  EXPECT_EQ(rows().size(), kEntries.size());
  ASSERT_TRUE(screen().drive(screen().windows().front()));
  EXPECT_EQ(rows().size(), kEntries.size());
}

TEST_F(WindowsTest, ARefreshStartedInOneWindowIsSeenInTheOther) {
  open();
  ASSERT_TRUE(waitIdle());
  QQuickWindow* first = &screen().window();
  ASSERT_NE(pressNewWindow(), nullptr);
  ASSERT_TRUE(waitIdle());

  serveFeed({{"three", "wren", "2026-12-09", "第三条", {}, {}, ""}});
  screen().tap(shown(QStringLiteral("refreshButton")));
  ASSERT_TRUE(waitForRequests(3));
  ASSERT_TRUE(waitIdle());
  ASSERT_TRUE(screen().drive(first));
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(entryIdOf(rows().front()), "three");
}

TEST_F(WindowsTest, ClosingAWindowRemovesItAndLeavesTheOthersUp) {
  open();
  ASSERT_TRUE(waitIdle());
  QPointer<QQuickWindow> first = &screen().window();
  QPointer<QQuickWindow> second = pressNewWindow();
  ASSERT_TRUE(second);
  ASSERT_TRUE(waitIdle());

  ASSERT_TRUE(screen().drive(first));
  first->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5'000));
  ASSERT_EQ(screen().windows().size(), 1u);
  EXPECT_EQ(screen().windows().front(), second.data());
  EXPECT_TRUE(second->isVisible());
  ASSERT_TRUE(screen().drive(second));
  EXPECT_EQ(rows().size(), kEntries.size());
}

// The first window's root started the refresh, the second's waits for it too: closing the
// first leaves it running for the second, which gets the entries.
TEST_F(WindowsTest, ClosingOneWindowLeavesTheRefreshAnotherWaitsFor) {
  serve(slowly(ScriptedReply::ok(feedJson(kEntries)), 1500ms));
  open();
  ASSERT_TRUE(waitForRequests(1));
  QPointer<QQuickWindow> first = &screen().window();
  QPointer<QQuickWindow> second = pressNewWindow();
  ASSERT_TRUE(second);
  ASSERT_TRUE(store().loading());

  first->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5'000));
  ASSERT_TRUE(waitIdle());
  EXPECT_FALSE(store().hasError()) << store().errorText().toStdString();
  EXPECT_EQ(store().entries().size(), kEntries.size());
  EXPECT_EQ(rows().size(), kEntries.size());
  EXPECT_EQ(feedRequests(), 1);
}

// Once no root waits for it, closing the last of them ends the refresh, as a root leaving the
// view ends its appearance task: here the second window goes first, then the first.
TEST_F(WindowsTest, ClosingTheLastWindowThatWaitsCancelsTheRefresh) {
  serve(slowly(ScriptedReply::ok(feedJson(kEntries)), 1500ms));
  open();
  ASSERT_TRUE(waitForRequests(1));
  QPointer<QQuickWindow> first = &screen().window();
  QPointer<QQuickWindow> second = pressNewWindow();
  ASSERT_TRUE(second);

  second->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, 5'000));
  ScreenHarness::settle();
  ASSERT_TRUE(store().loading());
  first->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !store().loading(); }, 5'000));
  EXPECT_EQ(store().errorText(), "连不上：已取消");
}

}  // namespace
}  // namespace quillnest::testing
