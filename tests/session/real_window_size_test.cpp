// The real app's first window on X servers of several sizes, with a window manager: it opens
// at the phone's size where that fits, else as large as fits with its frame, asks for no
// minimum size that would hold it larger than the screen, and keeps running.

#include "harness/display_server.h"
#include "harness/local_http_server.h"
#include "harness/process_usage.h"
#include "tests/session/app_process.h"
#include "tests/session/sample_diary.h"
#include "tests/testkit/test_support.h"

#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

struct ScreenCase {
  std::string name;
  QSize screen;
  QSize inside;  // the window's expected inside; empty: whatever fits
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

X11Session::Options screenOf(QSize size) {
  X11Session::Options options;
  options.screen = size;
  return options;
}

class RealWindowSizeTest : public ::testing::TestWithParam<ScreenCase> {
 protected:
  RealWindowSizeTest() : x11_(screenOf(GetParam().screen)) {}

  void SetUp() override {
    if (!x11_.failure().isEmpty()) GTEST_SKIP() << x11_.failure().toStdString();
    serveSampleDiary(server_);
  }

  X11Session x11_;
  LocalHttpServer server_;
};

TEST_P(RealWindowSizeTest, OpensWithItsFrameWithinTheScreenAndKeepsRunning) {
  const ScreenCase& c = GetParam();
  AppProcess app(x11_.environment(), server_.url(QStringLiteral("/qn/diary/api")));
  const std::optional<QString> window = x11_.waitForWindowOf(app.pid());
  ASSERT_TRUE(window) << app.output().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requestCount() == 1; }, kWaitLimitMs));
  // Its size as the window manager settles it, after the frame has gone round it.
  x11_.settledScreenshot();

  const QRect inside = x11_.geometryOf(*window);
  const QMargins frame = x11_.frameOf(*window);
  const QRect outside = inside.marginsAdded(frame);
  EXPECT_TRUE(QRect(QPoint(), c.screen).contains(outside))
      << "frame at " << outside.x() << "," << outside.y() << " size " << outside.width() << "x"
      << outside.height();
  if (!c.inside.isEmpty()) {
    EXPECT_EQ(inside.size(), c.inside);
  }
  // Neither narrower than the narrowest phone nor wider than the phone, where the screen has
  // the room.
  EXPECT_GE(inside.width(), std::min(320, c.screen.width() - frame.left() - frame.right()));
  EXPECT_LE(inside.width(), 390);

  // Once it has done with the answer, it is still up and has asked for nothing more.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.answeredCount() == 1; }, kWaitLimitMs));
  (void)waitUntilIdle(app.pid(), 500ms, std::chrono::milliseconds(kWaitLimitMs));
  EXPECT_TRUE(app.running()) << "exit " << app.exitCode() << (app.crashed() ? " (crashed) " : " ")
                             << app.output().toStdString();
  EXPECT_EQ(server_.requestCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, RealWindowSizeTest,
                         ::testing::Values(ScreenCase{"RoomyDesktop", {1920, 1080}, {390, 844}},
                                           ScreenCase{"Laptop", {1366, 768}, {}},
                                           ScreenCase{"PhoneInLandscape", {720, 360}, {}},
                                           ScreenCase{"SmallestSquare", {320, 320}, {}}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace quillnest::testing
