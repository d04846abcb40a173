// The app as a Wayland session starts it: its own process under a compositor, choosing the
// Wayland platform as Qt does, reading the sample diary from a server on 127.0.0.1.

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

// The app's identity on the desktop: its desktop entry's name, which a shell finds from the
// window's app_id.
const QString kAppId = QStringLiteral("org.quillnest.Quillnest");

class WaylandWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!wayland_.failure().isEmpty()) GTEST_SKIP() << wayland_.failure().toStdString();
    serveSampleDiary(server_);
  }

  // The app's environment as a session gives it: the compositor's socket, and no platform
  // named, so that Qt picks Wayland itself.
  QProcessEnvironment sessionEnvironment() const {
    QProcessEnvironment environment = wayland_.environment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
  }

  // The first mapped top-level window that the compositor shows with `appId`.
  std::optional<WaylandToplevel> waitForMappedWindow(const QString& appId) {
    std::optional<WaylandToplevel> found;
    (void)QTest::qWaitFor(
        [&] {
          for (const WaylandToplevel& toplevel : wayland_.toplevels()) {
            if (toplevel.appId == appId && toplevel.mapped) found = toplevel;
          }
          return found.has_value();
        },
        15'000);
    return found;
  }

  WaylandSession wayland_;
  LocalHttpServer server_;
};

TEST_F(WaylandWindowTest, MapsItsWindowUnderItsIdAsksOnceAndStaysUp) {
  AppProcess app(sessionEnvironment(), server_.url(QStringLiteral("/qn/diary/api")));
  const std::optional<WaylandToplevel> window = waitForMappedWindow(kAppId);
  ASSERT_TRUE(window) << "app:\n"
                      << app.output().toStdString() << "\ncompositor:\n"
                      << wayland_.log().right(4000).toStdString();
  EXPECT_EQ(window->title, QStringLiteral("日记"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requestCount() == 1; }, kWaitLimitMs));
  EXPECT_EQ(server_.requests().front().target, QByteArray("/qn/diary/api/entries"));

  // Once it has done with the answer, it is still up, with its one window, and has asked for
  // nothing more.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.answeredCount() == 1; }, kWaitLimitMs));
  (void)waitUntilIdle(app.pid(), 500ms, std::chrono::milliseconds(kWaitLimitMs));
  EXPECT_TRUE(app.running()) << app.output().toStdString();
  EXPECT_EQ(server_.requestCount(), 1);
  int windows = 0;
  for (const WaylandToplevel& toplevel : wayland_.toplevels()) {
    if (toplevel.client == window->client) ++windows;
  }
  EXPECT_EQ(windows, 1);
}

}  // namespace
}  // namespace quillnest::testing
