// The settings sheet owns the input while it is up: presses, releases, touches, wheel turns and
// keys that land on the sheet never reach the list behind it, even while it slides in or out;
// a tap on the dimmed strip above it dismisses it.

#include "tests/screens_offscreen/screen_test.h"

#include <QQuickItem>
#include <QTest>

#include <functional>
#include <ostream>
#include <string>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto Mouse = ScreenHarness::Pointer::Mouse;
constexpr auto Touch = ScreenHarness::Pointer::Touch;

std::vector<DiaryEntryFields> manyEntries() {
  std::vector<DiaryEntryFields> entries;
  for (int i = 0; i < 40; ++i) {
    entries.push_back({"e" + std::to_string(i), "wren", "2026-12-08", "标题", {"x"}, {}, ""});
  }
  return entries;
}

class SheetInputTest : public ScreenTest {
 protected:
  // The list is on screen with rows under the whole sheet, and the root screen's appearance
  // refresh is in flight (it came back from a detail screen) when the sheet opens.
  void SetUp() override {
    ScreenTest::SetUp();
    serveFeed(manyEntries());
    open();
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(openEntry("e0"));
    serve(ScriptedReply::silence());
    screen().pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([this] { return rootShown(); }, kWaitLimitMs));
    ScreenHarness::settle();
    ASSERT_TRUE(store().loading());
    requestsBefore_ = feedRequests();
    list_ = shown("diaryList");
  }

  // The grey area of the sheet below its last card.
  QPointF emptySheetArea() {
    QQuickItem* panel = shown("sheetPanel");
    return panel->mapToScene(QPointF(panel->width() / 2, panel->height() - 40));
  }
  QPointF dimmedStrip() {
    QQuickItem* dimming = shown("sheetDimming");
    QQuickItem* panel = shown("sheetPanel");
    return dimming->mapToScene(QPointF(dimming->width() / 2, panel->y() / 2));
  }

  // Nothing behind the sheet acted: the list has not moved, no entry was opened, and the
  // refresh that was running still runs, with no new request.
  void expectNothingBehindActed() {
    EXPECT_FALSE(detailShown());
    EXPECT_DOUBLE_EQ(list_->property("contentY").toDouble(), contentYBefore_);
    EXPECT_TRUE(store().loading());
    EXPECT_FALSE(store().hasError()) << store().errorText().toStdString();
    EXPECT_EQ(feedRequests(), requestsBefore_);
  }

  void noteListPosition() { contentYBefore_ = list_->property("contentY").toDouble(); }

  QQuickItem* list_ = nullptr;
  double contentYBefore_ = 0;
  int requestsBefore_ = 0;
};

struct SheetInput {
  std::string name;
  std::function<void(ScreenHarness&, QPointF emptyArea)> give;
};

void PrintTo(const SheetInput& input, std::ostream* out) { *out << input.name; }

class InputOnTheSheetTest : public SheetInputTest,
                            public ::testing::WithParamInterface<SheetInput> {};

TEST_P(InputOnTheSheetTest, NeverReachesTheListBehind) {
  ASSERT_TRUE(openSettings());
  noteListPosition();

  GetParam().give(screen(), emptySheetArea());
  ScreenHarness::settle();
  EXPECT_TRUE(showSettingsFlag());
  expectNothingBehindActed();
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, InputOnTheSheetTest,
    ::testing::Values(
        SheetInput{"ClickOnTheEmptyArea",
                   [](ScreenHarness& screen, QPointF at) { screen.tapAt(at, Mouse); }},
        SheetInput{"TouchOnTheEmptyArea",
                   [](ScreenHarness& screen, QPointF at) { screen.tapAt(at, Touch); }},
        SheetInput{"ClickOnTheLastSuccessRow",
                   [](ScreenHarness& screen, QPointF) {
                     ASSERT_TRUE(screen.tap(screen.find("lastSuccessRow")));
                   }},
        SheetInput{"TouchOnTheLastSuccessRow",
                   [](ScreenHarness& screen, QPointF) {
                     QQuickItem* row = screen.find("lastSuccessRow");
                     ASSERT_NE(row, nullptr);
                     screen.tapAt(row->mapToScene(QPointF(row->width() / 2, row->height() / 2)),
                                  Touch);
                   }},
        SheetInput{"WheelTurnedDown",
                   [](ScreenHarness& screen, QPointF at) { screen.turnWheel(at, -5); }},
        SheetInput{"DragUpOnTheEmptyArea",
                   [](ScreenHarness& screen, QPointF at) {
                     screen.drag(at, at - QPointF(0, 150), 300ms, Mouse);
                   }}),
    [](const ::testing::TestParamInfo<SheetInput>& info) { return info.param.name; });

TEST_F(SheetInputTest, KeysGoToNothingBehindTheSheet) {
  // The list had the keyboard focus before the sheet came up.
  list_->forceActiveFocus();
  ASSERT_TRUE(list_->hasActiveFocus());
  const int currentBefore = list_->property("currentIndex").toInt();
  ASSERT_TRUE(openSettings());
  noteListPosition();

  for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End,
                  Qt::Key_Space, Qt::Key_Return}) {
    screen().pressKey(key);
  }
  ScreenHarness::settle();
  EXPECT_FALSE(list_->hasActiveFocus());
  EXPECT_EQ(list_->property("currentIndex").toInt(), currentBefore);
  expectNothingBehindActed();
}

TEST_F(SheetInputTest, NothingBehindTakesAClickWhileTheSheetSlidesInOrOut) {
  QQuickItem* row = rows().at(3);
  const QPointF onRow = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
  noteListPosition();

  screen().tap(shown("settingsButton"));
  screen().tapAt(onRow);
  ASSERT_TRUE(QTest::qWaitFor([this] { return isShown("apiBaseField"); }, kWaitLimitMs));
  ScreenHarness::settle();

  screen().tap(shown("doneButton"));
  screen().tapAt(onRow);
  screen().turnWheel(onRow, -3);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !isShown("sheetPanel"); }, kWaitLimitMs));
  ScreenHarness::settle();
  expectNothingBehindActed();
}

class DimmedStripTest : public SheetInputTest,
                        public ::testing::WithParamInterface<ScreenHarness::Pointer> {};

TEST_P(DimmedStripTest, ATapOnItDismissesTheSheetAndNothingElse) {
  ASSERT_TRUE(openSettings());
  noteListPosition();
  screen().tapAt(dimmedStrip(), GetParam());
  ASSERT_TRUE(QTest::qWaitFor([this] { return !isShown("sheetPanel"); }, kWaitLimitMs));
  EXPECT_FALSE(showSettingsFlag());
  ScreenHarness::settle();
  expectNothingBehindActed();
}

INSTANTIATE_TEST_SUITE_P(Pointers, DimmedStripTest, ::testing::Values(Mouse, Touch),
                         [](const ::testing::TestParamInfo<ScreenHarness::Pointer>& info) {
                           return ::testing::PrintToString(info.param);
                         });

}  // namespace
}  // namespace quillnest::testing
