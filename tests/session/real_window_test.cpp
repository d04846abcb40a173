// The app as a person starts it on a desktop: its own process, on an X server with a window
// manager, reading the sample diary from a server on 127.0.0.1.

#include "harness/display_server.h"
#include "harness/local_http_server.h"
#include "harness/private_session_bus.h"
#include "harness/process_usage.h"
#include "tests/session/app_process.h"
#include "tests/session/sample_diary.h"
#include "tests/testkit/test_support.h"

#include <QColor>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

// How long the app uses no processor time before it counts as having handled what came.
constexpr std::chrono::milliseconds kQuiet = 500ms;

// A key of the app's desktop entry, as the project ships it.
QString desktopEntryValue(const QString& key) {
  QSettings entry(sourcePath(QStringLiteral("data/applications/org.quillnest.Quillnest.desktop")),
                  QSettings::IniFormat);
  return entry.value(QStringLiteral("Desktop Entry/") + key).toString();
}

// The images of an _NET_WM_ICON property as xprop prints it in format 32c: width, height and
// that many ARGB pixels, for each size in turn.
std::vector<QImage> iconsIn(const QString& property) {
  std::vector<QImage> icons;
  std::vector<quint32> values;
  const QString list = property.section(QLatin1Char('='), 1);
  for (const QString& number : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    values.push_back(number.trimmed().toUInt());
  }
  for (std::size_t at = 0; at + 2 <= values.size();) {
    const int width = static_cast<int>(values[at]);
    const int height = static_cast<int>(values[at + 1]);
    at += 2;
    if (width <= 0 || height <= 0 || at + std::size_t(width) * height > values.size()) break;
    QImage icon(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) icon.setPixel(x, y, values[at++]);
    }
    icons.push_back(icon);
  }
  return icons;
}

class RealWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x11_.failure().isEmpty()) GTEST_SKIP() << x11_.failure().toStdString();
    serveSampleDiary(server_);
  }

  // The app's shown top-level windows; nothing when the listing failed, as it does now and
  // then when one of the app's windows comes or goes while xdotool looks at it.
  std::optional<QStringList> windowsOf(const AppProcess& app) {
    const std::optional<QString> found =
        x11_.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--pid"), QString::number(app.pid())});
    if (!found) return std::nullopt;
    return found->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  // The app's windows once it shows `count` of them, or nothing when it does not in time.
  std::optional<QStringList> waitForWindows(const AppProcess& app, qsizetype count) {
    std::optional<QStringList> shown;
    (void)QTest::qWaitFor(
        [&] {
          const std::optional<QStringList> now = windowsOf(app);
          if (now && now->size() == count) shown = now;
          return shown.has_value();
        },
        kWaitLimitMs);
    return shown;
  }

  void pressKeys(const QString& window, const QString& keys) {
    x11_.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window,
                  QStringLiteral("key"), keys});
  }

  X11Session x11_;
  LocalHttpServer server_;
};

TEST_F(RealWindowTest, StartsShowsItsWindowAsksOnceAndQuitsWhenClosed) {
  AppProcess app(x11_.environment(), server_.url(QStringLiteral("/qn/diary/api")));
  const std::optional<QString> window = x11_.waitForWindowOf(app.pid());
  ASSERT_TRUE(window) << app.output().toStdString();
  EXPECT_EQ(x11_.xdotool({QStringLiteral("getwindowname"), *window}).value_or(QString()).trimmed(),
            QStringLiteral("日记"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requestCount() == 1; }, kWaitLimitMs));
  EXPECT_EQ(server_.requests().front().target, QByteArray("/qn/diary/api/entries"));

  // Once it has done with the answer it is still up and has asked for nothing more.
  ASSERT_TRUE(waitUntilIdle(app.pid(), kQuiet, std::chrono::milliseconds(kWaitLimitMs)));
  EXPECT_TRUE(app.running());
  EXPECT_EQ(server_.requestCount(), 1);

  // Closing its window from the window manager ends the app cleanly.
  ASSERT_TRUE(x11_.closeWindow(*window));
  ASSERT_TRUE(app.waitForExit(10s));
  EXPECT_FALSE(app.crashed());
  EXPECT_EQ(app.exitCode(), 0) << app.output().toStdString();
}

TEST_F(RealWindowTest, CtrlNOpensAnotherWindowAndClosingTheLastQuits) {
  AppProcess app(x11_.environment(), server_.url(QStringLiteral("/qn/diary/api")));
  const std::optional<QString> first = x11_.waitForWindowOf(app.pid());
  ASSERT_TRUE(first) << app.output().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requestCount() == 1; }, kWaitLimitMs));
  // The first refresh is over once the app has gone quiet (a refresh in flight would take the
  // second window's in).
  ASSERT_TRUE(waitUntilIdle(app.pid(), kQuiet, std::chrono::milliseconds(kWaitLimitMs)));

  // The second window's root screen comes into view and refreshes, the first one's being over.
  pressKeys(*first, QStringLiteral("ctrl+n"));
  std::optional<QStringList> windows = waitForWindows(app, 2);
  ASSERT_TRUE(windows) << app.output().toStdString();
  windows->removeAll(*first);
  ASSERT_EQ(windows->size(), 1);
  const QString second = windows->front();
  EXPECT_EQ(x11_.xdotool({QStringLiteral("getwindowname"), second}).value_or(QString()).trimmed(),
            QStringLiteral("日记"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requestCount() >= 2; }, kWaitLimitMs));

  // Going from one of its windows to the other is no return to the app: nothing is asked.
  // Counted from once the new window has its focus: on a loaded machine the window manager may
  // hand the focus over more slowly than Qt waits for it (Qt then reports the app inactive for a
  // moment, as it would be), which is the new window's mapping, not a switch between windows.
  // A refresh would start as the app handles the focus change: each switch is over once the app
  // has gone quiet after it.
  const auto activate = [&](const QString& window) {
    x11_.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    return waitUntilIdle(app.pid(), kQuiet, std::chrono::milliseconds(kWaitLimitMs));
  };
  ASSERT_TRUE(activate(second));
  const int settled = server_.requestCount();
  ASSERT_TRUE(activate(*first));
  ASSERT_TRUE(activate(second));
  EXPECT_EQ(server_.requestCount(), settled);

  // Closing one leaves the other up; closing the last one ends the app cleanly.
  ASSERT_TRUE(x11_.closeWindow(*first));
  EXPECT_EQ(waitForWindows(app, 1).value_or(QStringList()), QStringList{second});
  ASSERT_TRUE(waitUntilIdle(app.pid(), kQuiet, std::chrono::milliseconds(kWaitLimitMs)));
  EXPECT_TRUE(app.running());
  ASSERT_TRUE(x11_.closeWindow(second));
  ASSERT_TRUE(app.waitForExit(10s));
  EXPECT_FALSE(app.crashed());
  EXPECT_EQ(app.exitCode(), 0) << app.output().toStdString();
}

// As the launcher's "new window" action starts it: the running app opens the window, over its
// one store, and the second process ends without one of its own.
TEST_F(RealWindowTest, ASecondStartOpensAWindowInTheRunningAppAndEnds) {
  const PrivateSessionBus bus;
  if (!bus.failure().isEmpty()) GTEST_SKIP() << bus.failure().toStdString();
  QProcessEnvironment environment = x11_.environment();
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
  AppProcess app(environment, server_.url(QStringLiteral("/qn/diary/api")));
  const std::optional<QString> first = x11_.waitForWindowOf(app.pid());
  ASSERT_TRUE(first) << app.output().toStdString();
  // The second start waits three seconds for the running app's answer, then runs alone: it is
  // made once the app has settled after its first refresh, which takes seconds under emulation
  // (and a pull while that refresh is in flight would start none).
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.answeredCount() == 1; }, kWaitLimitMs));
  ASSERT_TRUE(waitUntilIdle(app.pid(), kQuiet, std::chrono::milliseconds(kWaitLimitMs)));
  x11_.settledScreenshot();

  // The refresh the new window's root finds in flight: asked for with a pull on the list, it
  // trickles in (a minute at this pace) until the second window is up, then the rest goes at
  // once.
  const auto windowSeen = std::make_shared<bool>(false);
  server_.setHandler([feed = sampleDiary(), windowSeen](const ServedRequest&) {
    ScriptedReply reply = ScriptedReply::ok(feed);
    reply.pieceSize = 64;
    reply.pieceInterval = 300ms;
    reply.sendRestWhen = [windowSeen] { return *windowSeen; };
    return reply;
  });
  const int middle = x11_.geometryOf(*first).width() / 2;
  ASSERT_TRUE(x11_.drag(*first, {middle, 120}, {middle, 270}, 20, 400ms));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requestCount() == 2; }, kWaitLimitMs));

  AppProcess again(environment, server_.url(QStringLiteral("/qn/diary/api")));
  ASSERT_TRUE(again.waitForExit(std::chrono::milliseconds(kWaitLimitMs)));
  EXPECT_FALSE(again.crashed());
  EXPECT_EQ(again.exitCode(), 0) << again.output().toStdString();
  const std::optional<QStringList> windows = waitForWindows(app, 2);
  ASSERT_TRUE(windows) << app.output().toStdString();

  // The refresh ends; the second root found it in flight and asked for nothing, neither then
  // nor once the answer was in and the app had gone quiet after it.
  *windowSeen = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.answeredCount() == 2; }, kWaitLimitMs));
  ASSERT_TRUE(waitUntilIdle(app.pid(), kQuiet, std::chrono::milliseconds(kWaitLimitMs)));
  EXPECT_EQ(server_.requestCount(), 2);
  EXPECT_TRUE(app.running());

  for (const QString& window : *windows) ASSERT_TRUE(x11_.closeWindow(window));
  ASSERT_TRUE(app.waitForExit(10s));
  EXPECT_EQ(app.exitCode(), 0) << app.output().toStdString();
}

TEST_F(RealWindowTest, ShowsTheWindowManagerItsLauncherEntryAndItsIcon) {
  AppProcess app(x11_.environment(), server_.url(QStringLiteral("/qn/diary/api")));
  const std::optional<QString> window = x11_.waitForWindowOf(app.pid());
  ASSERT_TRUE(window) << app.output().toStdString();

  // WM_CLASS is the instance and the class; a launcher matches the class against the entry's
  // StartupWMClass.
  const QString wmClass = x11_.xprop({QStringLiteral("-id"), *window, QStringLiteral("-notype"),
                                      QStringLiteral("WM_CLASS")})
                              .value_or(QString());
  const QRegularExpressionMatch names =
      QRegularExpression(QStringLiteral(R"re(= "([^"]*)", "([^"]*)")re")).match(wmClass);
  ASSERT_TRUE(names.hasMatch()) << wmClass.toStdString();
  EXPECT_FALSE(desktopEntryValue(QStringLiteral("StartupWMClass")).isEmpty());
  EXPECT_EQ(names.captured(2), desktopEntryValue(QStringLiteral("StartupWMClass")));

  // The window's icon is the notebook: tint blue on its cover, clear around it.
  const std::vector<QImage> icons =
      iconsIn(x11_.xprop({QStringLiteral("-id"), *window, QStringLiteral("-notype"),
                          QStringLiteral("-f"), QStringLiteral("_NET_WM_ICON"),
                          QStringLiteral("32c"), QStringLiteral("_NET_WM_ICON")})
                  .value_or(QString()));
  const auto icon32 = std::find_if(icons.begin(), icons.end(),
                                   [](const QImage& icon) { return icon.width() == 32; });
  ASSERT_TRUE(icon32 != icons.end()) << icons.size() << " icons";
  const QColor cover = icon32->pixelColor(16, 20);
  EXPECT_LE(
      std::abs(cover.red() - 0x00) + std::abs(cover.green() - 0x7a) + std::abs(cover.blue() - 0xff),
      12)
      << cover.name().toStdString();
  EXPECT_EQ(icon32->pixelColor(0, 0).alpha(), 0);
}

// An ordinary drag of the mouse, 150 points down from the list's top, refreshes; 100 points
// (50 points of pull) do not.
TEST_F(RealWindowTest, AnOrdinaryMouseDragDownTheListRefreshes) {
  AppProcess app(x11_.environment(), server_.url(QStringLiteral("/qn/diary/api")));
  const std::optional<QString> window = x11_.waitForWindowOf(app.pid());
  ASSERT_TRUE(window) << app.output().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requestCount() == 1; }, kWaitLimitMs));
  // With the first refresh over: a pull while one is in flight starts none.
  ASSERT_TRUE(waitUntilIdle(app.pid(), kQuiet, std::chrono::milliseconds(kWaitLimitMs)));
  x11_.settledScreenshot();
  const int middle = x11_.geometryOf(*window).width() / 2;

  ASSERT_TRUE(x11_.drag(*window, {middle, 120}, {middle, 220}, 20, 400ms));
  // A refresh would start as the list is let go: over once the app is quiet after it.
  ASSERT_TRUE(waitUntilIdle(app.pid(), kQuiet, std::chrono::milliseconds(kWaitLimitMs)));
  EXPECT_EQ(server_.requestCount(), 1);

  ASSERT_TRUE(x11_.drag(*window, {middle, 120}, {middle, 270}, 20, 400ms));
  EXPECT_TRUE(QTest::qWaitFor([&] { return server_.requestCount() == 2; }, kWaitLimitMs));
}

}  // namespace
}  // namespace quillnest::testing
