// The app as a person starts it on a desktop: its own process, on an X server with a window
// manager, reading the sample diary from a server on 127.0.0.1.

#include "tests/session/app_process.h"
#include "tests/session/display_server.h"
#include "tests/testkit/local_http_server.h"
#include "tests/testkit/test_support.h"

#include <gtest/gtest.h>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

class RealWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x11_.failure().isEmpty()) GTEST_SKIP() << x11_.failure().toStdString();
    server_.setHandler([feed = readFile(sourcePath(QStringLiteral("samples/diary.json")))](
                           const ServedRequest&) { return ScriptedReply::ok(feed); });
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
  ASSERT_TRUE(spinUntil([&] { return server_.requestCount() == 1; }, 10s));
  EXPECT_EQ(server_.requests().front().target, QByteArray("/qn/diary/api/entries"));

  // A moment later it is still up and has asked for nothing more.
  spinUntil([] { return false; }, 500ms);
  EXPECT_TRUE(app.running());
  EXPECT_EQ(server_.requestCount(), 1);

  // Closing its window from the window manager (Alt+F4) ends the app cleanly.
  x11_.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), *window,
                QStringLiteral("key"), QStringLiteral("alt+F4")});
  ASSERT_TRUE(app.waitForExit(10s));
  EXPECT_FALSE(app.crashed());
  EXPECT_EQ(app.exitCode(), 0) << app.output().toStdString();
}

}  // namespace
}  // namespace quillnest::testing
