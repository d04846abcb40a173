// The window takes any size it is given: down to the narrowest phone, in portrait and in
// landscape, the screens lay out in it; below that they keep that size and scroll.

#include "tests/screens_offscreen/screen_test.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <ostream>
#include <string>

namespace quillnest::testing {
namespace {

struct SizeCase {
  std::string name;
  QSize window;
  QSize laidOut;  // the size the screens lay out in
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class WindowSizeTest : public ScreenTest, public ::testing::WithParamInterface<SizeCase> {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    serveFeed({{"one", "wren", "2026-12-08", "标题", {"x"}, {}, "正文"},
               {"two", "kpm", "2026-12-08", "标题", {}, {"y"}, ""}});
    open();
    ASSERT_TRUE(waitIdle());
    screen().resize(GetParam().window);
  }
  // Whether `item` lies wholly within the screens' layout.
  bool laidOutWithin(QQuickItem* item) {
    const QRectF layout(QPointF(), QSizeF(GetParam().laidOut));
    const QRectF place =
        screen().rootView()->mapRectFromItem(item, QRectF(0, 0, item->width(), item->height()));
    return layout.contains(place);
  }
};

TEST_P(WindowSizeTest, TakesTheSizeAndLaysTheScreensOutInIt) {
  const SizeCase& c = GetParam();
  EXPECT_EQ(screen().window().size(), c.window);
  // A window manager holds a window to its minimum size, and a compositor that gives it a
  // smaller one ends the client: it asks for none larger than this size.
  const QSize minimum = screen().window().minimumSize();
  EXPECT_LE(minimum.width(), c.window.width());
  EXPECT_LE(minimum.height(), c.window.height());
  QQuickItem* root = screen().rootView();
  EXPECT_EQ(QSizeF(root->width(), root->height()), QSizeF(c.laidOut));
  const bool scrolls = c.laidOut != c.window;
  QQuickItem* scroll = screen().find("windowScroll");
  EXPECT_EQ(scroll != nullptr && scroll->property("interactive").toBool(), scrolls);

  for (const char* name : {"refreshButton", "settingsButton", "largeTitle"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(laidOutWithin(shown(name)));
  }
  ASSERT_FALSE(rows().empty());
  EXPECT_TRUE(laidOutWithin(rows().front()));

  ASSERT_TRUE(openSettings());
  for (const char* name : {"doneButton", "apiBaseField", "testButton"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(laidOutWithin(shown(name)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, WindowSizeTest,
    ::testing::Values(SizeCase{"PhoneInLandscape", {720, 360}, {720, 360}},
                      SizeCase{"SmallestSquare", {320, 320}, {320, 320}},
                      SizeCase{"SmallPhone", {320, 568}, {320, 568}},
                      SizeCase{"SmallPhoneInLandscape", {568, 320}, {568, 320}},
                      SizeCase{"NarrowerThanAnyPhone", {240, 500}, {320, 500}},
                      SizeCase{"LowerThanAnyPhone", {500, 200}, {500, 320}},
                      SizeCase{"Tiny", {160, 120}, {320, 320}}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quillnest::testing
