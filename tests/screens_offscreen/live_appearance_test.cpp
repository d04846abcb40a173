// The window follows the desktop's dark preference and text size as they change, without being
// built again: the app's follower reads a desktop portal of the test's own on a private session
// bus, and what the window draws changes with the portal's settings.

#include "harness/private_session_bus.h"
#include "platform/appearance/appearance.h"
#include "platform/desktop/desktop_appearance.h"
#include "tests/screens_offscreen/screen_test.h"
#include "tests/testkit/fake_desktop_portal.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace quillnest::testing {
namespace {

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
const QString kGnome = QStringLiteral("org.gnome.desktop.interface");
const QString kTextScalingFactor = QStringLiteral("text-scaling-factor");

class LiveAppearanceTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (!bus_.failure().isEmpty()) GTEST_SKIP() << bus_.failure().toStdString();
    portal_ = std::make_unique<FakeDesktopPortal>(bus_.connect(QStringLiteral("portal")));
    ASSERT_TRUE(portal_->serving());
  }
  void TearDown() override {
    follower_.reset();
    portal_.reset();
    ScreenTest::TearDown();
  }

  void follow() {
    follower_ = std::make_unique<DesktopAppearance>(Appearance::shared(),
                                                    bus_.connect(QStringLiteral("app")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return follower_->portalAnswered(); }, kWaitLimitMs));
  }
  // The app follows the portal from now on; then its window opens over a diary of one entry.
  void followAndOpen() {
    ASSERT_NO_FATAL_FAILURE(follow());
    serveFeed({{"one", "wren", "2026-12-08", "标题", {"x"}, {"y"}, ""}});
    open();
    ASSERT_TRUE(waitIdle());
  }

  // The colour drawn at `item`'s point (x, y), in the window as it is now.
  QColor drawnAt(QQuickItem* item, QPointF point) {
    const QImage image = screen().grab();
    const QPointF scene = item->mapToScene(point) * screen().window().devicePixelRatio();
    return image.pixelColor(scene.toPoint());
  }
  // Waits until the window draws `colour` there.
  bool draws(QQuickItem* item, QPointF point, const QColor& colour) {
    return QTest::qWaitFor([&] { return drawnAt(item, point) == colour; }, kWaitLimitMs);
  }

  PrivateSessionBus bus_;
  std::unique_ptr<FakeDesktopPortal> portal_;
  std::unique_ptr<DesktopAppearance> follower_;
};

TEST_F(LiveAppearanceTest, TheOpenWindowTurnsDarkAndLightAgainWithThePortal) {
  portal_->set(kAppearance, kColorScheme, 2u);
  ASSERT_NO_FATAL_FAILURE(followAndOpen());

  QQuickItem* row = shown("diaryRow");
  QQuickItem* list = shown("diaryList");
  ASSERT_TRUE(row && list);
  // A point of the row's card beside its text, and one of the background below the card.
  const QPointF inCard(row->width() / 2, 3);
  const QPointF belowCards(list->width() / 2, list->height() - 4);
  EXPECT_EQ(drawnAt(row, inCard), QColor("#FFFFFF"));
  EXPECT_EQ(drawnAt(list, belowCards), QColor("#F2F2F7"));
  QQuickItem* window = screen().window().contentItem();

  portal_->set(kAppearance, kColorScheme, 1u);
  EXPECT_TRUE(draws(list, belowCards, QColor("#000000")));
  EXPECT_EQ(drawnAt(row, inCard), QColor("#1C1C1E"));
  // The very same items, drawn anew.
  EXPECT_EQ(shown("diaryRow"), row);
  EXPECT_EQ(screen().window().contentItem(), window);
  // The badges keep their rule over the dark colours: the colour at 15 % under the colour.
  const QColor doneCapsule = shown("doneBadge")->property("color").value<QColor>();
  EXPECT_EQ(doneCapsule.rgb(), QColor("#30D158").rgb());
  EXPECT_NEAR(doneCapsule.alphaF(), 0.15, 0.5 / 255);

  portal_->set(kAppearance, kColorScheme, 2u);
  EXPECT_TRUE(draws(list, belowCards, QColor("#F2F2F7")));
  EXPECT_EQ(drawnAt(row, inCard), QColor("#FFFFFF"));
}

TEST_F(LiveAppearanceTest, TheOpenWindowsTextAndRowsGrowWithTheDesktopsTextSize) {
  portal_->set(kGnome, kTextScalingFactor, 1.0);
  ASSERT_NO_FATAL_FAILURE(followAndOpen());
  QQuickItem* row = shown("diaryRow");
  QQuickItem* name = shown("rowName");
  const double rowHeight = row->height();
  EXPECT_EQ(name->property("font").value<QFont>().pixelSize(), 17);

  portal_->set(kGnome, kTextScalingFactor, 2.0);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return name->property("font").value<QFont>().pixelSize() == 34; }, kWaitLimitMs));
  ScreenHarness::settle();
  EXPECT_GT(row->height(), rowHeight * 1.5);
  EXPECT_EQ(shown("diaryRow"), row);
  // The bar keeps its size.
  EXPECT_EQ(shown("navigationBar")->height(), 44);
}

}  // namespace
}  // namespace quillnest::testing
