// New windows of the real app on a laptop's screen (1366 x 768, where the phone's size does
// not fit): each opens where it can be seen, whole on the screen and not over the one before.

#include "tests/harness/local_http_server.h"
#include "tests/session/app_process.h"
#include "tests/session/display_server.h"
#include "tests/session/sample_diary.h"
#include "tests/testkit/test_support.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowsOf(app).size() == count; }, 15'000))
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
