// Going back from an entry in the real app, as a desktop's mouse does it: its back button (X
// button 8), on an X server with a window manager.

#include "harness/display_server.h"
#include "harness/local_http_server.h"
#include "harness/process_usage.h"
#include "tests/session/app_process.h"
#include "tests/session/sample_diary.h"
#include "tests/testkit/test_support.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

// How many pixels of `a` and `b` differ. Two screenshots of one screen differ in a few: the
// renderer does not always draw a glyph's edge alike.
int differingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
  }
  return count;
}

class RealBackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x11_.failure().isEmpty()) GTEST_SKIP() << x11_.failure().toStdString();
    serveSampleDiary(server_);
  }
  // The window's inside as it is shown once it has stopped changing.
  QImage insideOf(const QString& window) {
    return x11_.settledScreenshot().copy(x11_.geometryOf(window));
  }

  X11Session x11_;
  LocalHttpServer server_;
};

TEST_F(RealBackTest, TheMouseBackButtonGoesBackFromAnEntry) {
  AppProcess app(x11_.environment(), server_.url(QStringLiteral("/qn/diary/api")));
  const std::optional<QString> window = x11_.waitForWindowOf(app.pid());
  ASSERT_TRUE(window) << app.output().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requestCount() == 1; }, kWaitLimitMs));
  // The list is shown once the app has gone quiet after its answer.
  ASSERT_TRUE(waitUntilIdle(app.pid(), 500ms, std::chrono::milliseconds(kWaitLimitMs)));
  const QImage list = insideOf(*window);
  const int middle = x11_.geometryOf(*window).width() / 2;

  // A click on the first row opens its entry, with no request. A slow app (a sanitizer's
  // build) may not have begun to move when a first look finds the screen still.
  ASSERT_TRUE(x11_.click(*window, {middle, 190}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return differingPixels(insideOf(*window), list) > 5000; },
                              kWaitLimitMs));
  ASSERT_TRUE(waitUntilIdle(app.pid(), 500ms, std::chrono::milliseconds(kWaitLimitMs)));
  EXPECT_EQ(server_.requestCount(), 1);

  // The back button brings the list back, which refreshes as it comes into view.
  ASSERT_TRUE(x11_.click(*window, {middle, 400}, 8));
  EXPECT_TRUE(QTest::qWaitFor([&] { return server_.requestCount() == 2; }, kWaitLimitMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return differingPixels(insideOf(*window), list) < 500; },
                              kWaitLimitMs));
}

}  // namespace
}  // namespace quillnest::testing
