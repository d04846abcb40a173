// New windows of the real app on a laptop's screen (1366 x 768, where the phone's size does
// not fit), with a window manager: each opens where it can be seen, whole on the screen and
// not over the one before; and the window keys, held down, act once.

#include "harness/display_server.h"
#include "harness/local_http_server.h"
#include "harness/process_usage.h"
#include "tests/session/app_process.h"
#include "tests/session/sample_diary.h"
#include "tests/testkit/test_support.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

class RealWindowPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x11_.failure().isEmpty()) GTEST_SKIP() << x11_.failure().toStdString();
    serveSampleDiary(server_);
  }

  // The app's shown windows once there are `count` of them, first opened first (xdotool lists
  // them in the order they were made).
  std::optional<QStringList> waitForWindows(const AppProcess& app, qsizetype count,
                                            std::chrono::milliseconds limit = 15s) {
    std::optional<QStringList> shown;
    (void)QTest::qWaitFor(
        [&] {
          const std::optional<QString> found =
              x11_.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--pid"), QString::number(app.pid())});
          if (!found) return false;
          const QStringList now = found->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
          if (now.size() == count) shown = now;
          return shown.has_value();
        },
        static_cast<int>(limit.count()));
    return shown;
  }
  int windowCount(const AppProcess& app) {
    const std::optional<QString> found =
        x11_.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--pid"), QString::number(app.pid())});
    return found ? static_cast<int>(found->split(QLatin1Char('\n'), Qt::SkipEmptyParts).size())
                 : -1;
  }
  // Holds `keys` down on `window` for `duration`, as a person leaning on them does: the X
  // server repeats the key meanwhile.
  void holdKeys(const QString& window, const QString& keys, std::chrono::milliseconds duration) {
    x11_.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window,
                  QStringLiteral("keydown"), keys, QStringLiteral("sleep"),
                  QString::number(duration.count() / 1000.0), QStringLiteral("keyup"), keys},
                 duration + 10s);
  }

  X11Session x11_;  // 1366 x 768, openbox
  LocalHttpServer server_;
};

TEST_F(RealWindowPlacementTest, HeldWindowKeysActOnce) {
  AppProcess app(x11_.environment(), server_.url(QStringLiteral("/qn/diary/api")));
  const std::optional<QString> first = x11_.waitForWindowOf(app.pid());
  ASSERT_TRUE(first) << app.output().toStdString();
  ASSERT_TRUE(waitUntilIdle(app.pid(), 500ms, std::chrono::milliseconds(kWaitLimitMs)));

  // Every repeat has been handled once the app has gone quiet after the key's release.
  holdKeys(*first, QStringLiteral("ctrl+n"), 1200ms);
  const std::optional<QStringList> windows =
      waitForWindows(app, 2, std::chrono::milliseconds(kWaitLimitMs));
  ASSERT_TRUE(windows);
  ASSERT_TRUE(waitUntilIdle(app.pid(), 500ms, std::chrono::milliseconds(kWaitLimitMs)));
  EXPECT_EQ(windowCount(app), 2);

  holdKeys(windows->back(), QStringLiteral("ctrl+w"), 1000ms);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return windowCount(app) == 1 || !app.running(); }, kWaitLimitMs));
  (void)waitUntilIdle(app.pid(), 500ms, std::chrono::milliseconds(kWaitLimitMs));
  EXPECT_TRUE(app.running());
  EXPECT_EQ(windowCount(app), 1);
}

// With a window manager, which places windows where there is room once they fit; and without
// one, where every window would open at the top left corner.
class NewWindowPlacementTest : public ::testing::TestWithParam<bool> {
 protected:
  NewWindowPlacementTest() : x11_(options()) {}
  static X11Session::Options options() {
    X11Session::Options options;
    options.windowManager = GetParam();
    return options;
  }
  void SetUp() override {
    if (!x11_.failure().isEmpty()) GTEST_SKIP() << x11_.failure().toStdString();
    serveSampleDiary(server_);
  }
  QStringList windowsOf(const AppProcess& app) {
    const std::optional<QString> found =
        x11_.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--pid"), QString::number(app.pid())});
    return found ? found->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
  }

  X11Session x11_;  // 1366 x 768
  LocalHttpServer server_;
};

TEST_P(NewWindowPlacementTest, EachNewWindowIsWholeOnTheScreenAndNotOverTheOneBefore) {
  AppProcess app(x11_.environment(), server_.url(QStringLiteral("/qn/diary/api")));
  const std::optional<QString> first = x11_.waitForWindowOf(app.pid());
  ASSERT_TRUE(first) << app.output().toStdString();
  x11_.settledScreenshot();
  for (int count = 2; count <= 3; ++count) {
    // Without a window manager, nothing activates a window: the focus is given as it is.
    x11_.xdotool({GetParam() ? QStringLiteral("windowactivate") : QStringLiteral("windowfocus"),
                  QStringLiteral("--sync"), *first, QStringLiteral("key"),
                  QStringLiteral("ctrl+n")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowsOf(app).size() == count; }, kWaitLimitMs))
        << app.output().toStdString();
    x11_.settledScreenshot();
  }
  const QStringList windows = windowsOf(app);
  ASSERT_EQ(windows.size(), 3);
  const QRect screen(QPoint(), QSize(1366, 768));
  std::vector<QRect> outsides;
  for (const QString& window : windows) {
    const QRect outside = x11_.geometryOf(window).marginsAdded(x11_.frameOf(window));
    SCOPED_TRACE(::testing::Message() << "frame at " << outside.x() << "," << outside.y()
                                      << " size " << outside.width() << "x" << outside.height());
    EXPECT_TRUE(screen.contains(outside));
    for (const QRect& before : outsides) EXPECT_NE(outside.topLeft(), before.topLeft());
    outsides.push_back(outside);
  }
}

INSTANTIATE_TEST_SUITE_P(Desktops, NewWindowPlacementTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "WithAWindowManager" : "WithoutAWindowManager";
                         });

}  // namespace
}  // namespace quillnest::testing
