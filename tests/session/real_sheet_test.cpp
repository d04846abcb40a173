// The settings sheet in the real app, on an X server with a window manager, driven by xdotool:
// clicks, wheel turns and drags on the open sheet leave the screen behind it as it was, and a
// click on the dimmed strip above it closes it.

#include "harness/display_server.h"
#include "harness/local_http_server.h"
#include "harness/process_usage.h"
#include "tests/session/app_process.h"
#include "tests/session/sample_diary.h"
#include "tests/testkit/test_support.h"

#include <QDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdlib>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

// Big enough for the phone-sized window and its frame.
X11Session::Options roomyScreen() {
  X11Session::Options options;
  options.screen = QSize(1000, 1000);
  return options;
}

// Keeps a picture that a test found wrong where it can be looked at, and says where.
std::string kept(const QImage& image, const char* what) {
  const QString path = QDir::temp().filePath(QStringLiteral("quillnest-%1-%2.png")
                                                 .arg(QLatin1String(what))
                                                 .arg(QUuid::createUuid().toString(QUuid::Id128)));
  image.save(path);
  return path.toStdString();
}

// How many pixels of two pictures of one size differ by more than a shade: the same screen
// drawn twice can differ by a step of one in the edges of its colour glyphs.
int pixelsApart(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height() + b.width() * b.height();
  int apart = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8 ||
          std::abs(qBlue(p) - qBlue(q)) > 8) {
        ++apart;
      }
    }
  }
  return apart;
}

class RealSheetTest : public ::testing::Test {
 protected:
  RealSheetTest() : x11_(roomyScreen()) {}

  void SetUp() override {
    if (!x11_.failure().isEmpty()) GTEST_SKIP() << x11_.failure().toStdString();
    serveSampleDiary(server_);
    app_ = std::make_unique<AppProcess>(x11_.environment(),
                                        server_.url(QStringLiteral("/qn/diary/api")));
    const std::optional<QString> window = x11_.waitForWindowOf(app_->pid());
    ASSERT_TRUE(window) << app_->output().toStdString();
    window_ = *window;
    ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requestCount() == 1; }, kWaitLimitMs));
    inside_ = x11_.geometryOf(window_);
    ASSERT_FALSE(inside_.isEmpty());
  }

  // Once the app has done what the last input asked (on a slow machine it may not even have
  // begun by the first shots) and the screen has settled.
  QImage windowShot() {
    EXPECT_TRUE(waitUntilIdle(app_->pid(), 300ms, std::chrono::milliseconds(kWaitLimitMs)));
    return x11_.settledScreenshot().copy(inside_);
  }
  QPoint gearButton() const { return {inside_.width() - 27, 22}; }
  QPoint dimmedStrip() const { return {inside_.width() / 2, 20}; }
  // Below the sheet's cards: only the sheet's grey.
  QPoint emptySheetArea() const { return {inside_.width() / 2, inside_.height() - 60}; }

  X11Session x11_;
  LocalHttpServer server_;
  std::unique_ptr<AppProcess> app_;
  QString window_;
  QRect inside_;
};

TEST_F(RealSheetTest, ClicksWheelTurnsAndDragsOnTheSheetLeaveTheScreenBehindAsItWas) {
  const QImage before = windowShot();
  ASSERT_TRUE(x11_.click(window_, gearButton()));
  const QImage withSheet = windowShot();
  ASSERT_GT(pixelsApart(withSheet, before), 0)
      << "the sheet did not open: " << kept(withSheet, "no-sheet");

  const QPoint empty = emptySheetArea();
  EXPECT_TRUE(x11_.click(window_, empty));
  for (int notch = 0; notch < 5; ++notch) EXPECT_TRUE(x11_.click(window_, empty, 5));
  EXPECT_TRUE(x11_.drag(window_, empty, empty - QPoint(0, 150), 15, 300ms));
  // The sheet opens with the focus in its address field, whose caret blinks: the sheet is as it
  // was, caret and all, at some moment within a blink.
  QImage stillUp;
  (void)QTest::qWaitFor(
      [&] {
        stillUp = windowShot();
        return pixelsApart(stillUp, withSheet) == 0;
      },
      kWaitLimitMs);
  EXPECT_EQ(pixelsApart(stillUp, withSheet), 0) << kept(stillUp, "sheet-after-input");

  ASSERT_TRUE(x11_.click(window_, dimmedStrip()));
  const QImage after = windowShot();
  EXPECT_EQ(pixelsApart(after, before), 0)
      << "before: " << kept(before, "before") << ", after: " << kept(after, "after");
  EXPECT_EQ(server_.requestCount(), 1);
  EXPECT_TRUE(app_->running());
}

}  // namespace
}  // namespace quillnest::testing
