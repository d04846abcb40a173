// The real app follows the desktop's dark preference while it runs: its own process on an X
// server with a window manager, a session bus of the test's own, and on it a desktop portal of
// the test's own whose colour-scheme setting the test changes.

#include "harness/display_server.h"
#include "harness/local_http_server.h"
#include "harness/private_session_bus.h"
#include "tests/session/app_process.h"
#include "tests/session/sample_diary.h"
#include "tests/testkit/fake_desktop_portal.h"
#include "tests/testkit/test_support.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");

class DarkAppearanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x11_.failure().isEmpty()) GTEST_SKIP() << x11_.failure().toStdString();
    if (!bus_.failure().isEmpty()) GTEST_SKIP() << bus_.failure().toStdString();
    serveSampleDiary(server_);
  }

  // A point in the middle of the app's navigation bar, between its two buttons, in screen
  // coordinates: the bar's background shows there.
  std::optional<QPoint> barPoint(const AppProcess& app) {
    std::optional<QString> geometry;
    (void)QTest::qWaitFor(
        [&] {
          const auto window =
              x11_.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--pid"), QString::number(app.pid())});
          if (!window || window->trimmed().isEmpty()) return false;
          geometry = x11_.xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                                   window->trimmed().section(QLatin1Char('\n'), 0, 0)});
          return geometry.has_value();
        },
        15'000);
    if (!geometry) return std::nullopt;
    int x = 0, y = 0, width = 0;
    for (const QString& line : geometry->split(QLatin1Char('\n'))) {
      const QString value = line.section(QLatin1Char('='), 1);
      if (line.startsWith(u"X=")) x = value.toInt();
      if (line.startsWith(u"Y=")) y = value.toInt();
      if (line.startsWith(u"WIDTH=")) width = value.toInt();
    }
    return QPoint(x + width / 2, y + 22);
  }
  bool shows(QPoint point, const QColor& colour) {
    return QTest::qWaitFor([&] { return x11_.screenshot().pixelColor(point) == colour; }, 15'000);
  }

  X11Session x11_;
  PrivateSessionBus bus_;
  LocalHttpServer server_;
};

TEST_F(DarkAppearanceTest, TheRunningAppTurnsDarkAndBackWhenTheDesktopSaysSo) {
  FakeDesktopPortal portal(bus_.connect(QStringLiteral("portal")));
  ASSERT_TRUE(portal.serving());
  portal.set(kAppearance, kColorScheme, 2u);
  QProcessEnvironment environment = x11_.environment();
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.address());
  AppProcess app(environment, server_.url(QStringLiteral("/qn/diary/api")));

  const std::optional<QPoint> point = barPoint(app);
  ASSERT_TRUE(point) << app.output().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requestCount() == 1; }, kWaitLimitMs));
  EXPECT_TRUE(shows(*point, QColor("#F2F2F7")));
  EXPECT_GE(portal.reads(), 1);

  portal.set(kAppearance, kColorScheme, 1u);
  EXPECT_TRUE(shows(*point, QColor("#000000")));
  portal.set(kAppearance, kColorScheme, 2u);
  EXPECT_TRUE(shows(*point, QColor("#F2F2F7")));

  // The same process all along, asked for the diary once.
  EXPECT_TRUE(app.running());
  EXPECT_EQ(server_.requestCount(), 1);
}

}  // namespace
}  // namespace quillnest::testing
