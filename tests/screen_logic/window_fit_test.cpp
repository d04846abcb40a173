/*
 * Checks the arithmetic that sizes and places the app's window on a desktop screen. The first
 * table gives fittedWindowSize the room on the screen and the window's frame, and compares the
 * size returned. The second gives placeApart a position, a size and the corners of other windows,
 * and compares the position returned. No window is opened: both calls work on plain sizes, margins
 * and points.
 */
#include "screens/framework/window_fit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace quillnest {
namespace {

struct FitCase {
  std::string name;
  QSize available;
  QMargins frame;
  // The size inside the frame, which comes on top: 345 x 747 in the title bar's frame takes up 347
  // x 768.
  QSize fitted;
};

void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }

class WindowFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(WindowFitTest, OpensAtThePhonesSizeOrItsShapeAsLargeAsFits) {
  const FitCase& c = GetParam();
  const QSize fitted = fittedWindowSize(c.available, c.frame);
  EXPECT_EQ(fitted, c.fitted) << fitted.width() << " x " << fitted.height();
  // Left out where the frame eats up the screen or no screen is known: a window 1 wide with 20 on
  // either side is 41 wide and cannot lie within 30.
  if (!c.available.shrunkBy(c.frame).isEmpty()) {
    const QSize outside = fitted.grownBy(c.frame);
    EXPECT_LE(outside.width(), c.available.width());
    EXPECT_LE(outside.height(), c.available.height());
  }
}

// Frames: a desktop window manager's title bar and border, and none (a phone shell).
const QMargins kTitleBar(1, 20, 1, 1);
const QMargins kNoFrame;

// Under the title bar, 768 leaves a height of 747, and 747 * 390 / 844 is 345.2, cut to 345. At a
// height of 384 the shape would give 177, so the width stops at 320, or at the width available
// where that is less, as with 300.
INSTANTIATE_TEST_SUITE_P(
    Screens, WindowFitTest,
    ::testing::Values(FitCase{"RoomyDesktop", {1920, 1050}, kTitleBar, {390, 844}},
                      FitCase{"ExactlyThePhone", {390, 844}, kNoFrame, {390, 844}},
                      FitCase{"TallAndNarrowAsThePhone", {390, 2000}, kNoFrame, {390, 844}},
                      FitCase{"LaptopTooShort", {1366, 768}, kNoFrame, {354, 768}},
                      FitCase{"LaptopTooShortWithATitleBar", {1366, 768}, kTitleBar, {345, 747}},
                      FitCase{"LaptopWithAPanel", {1366, 741}, kTitleBar, {332, 720}},
                      FitCase{"LaptopAtTwiceTheScale", {683, 384}, kNoFrame, {320, 384}},
                      FitCase{"PhoneInLandscape", {720, 360}, kNoFrame, {320, 360}},
                      FitCase{"SmallestSquare", {320, 320}, kNoFrame, {320, 320}},
                      FitCase{"NarrowerThanAnyPhone", {300, 600}, kNoFrame, {300, 600}},
                      FitCase{
                          "FrameLargerThanTheScreen", {30, 30}, QMargins(20, 20, 20, 20), {1, 1}},
                      FitCase{"NoScreenKnown", {0, 0}, kTitleBar, {390, 844}}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return info.param.name; });

struct PlaceCase {
  std::string name;
  QPoint placed;
  std::vector<QPoint> others;
  QPoint expected;
  QSize size{347, 741};  // as tall as the screen has room for
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class PlaceApartTest : public ::testing::TestWithParam<PlaceCase> {};

// On a 1366 x 768 screen with a panel of 27 at its top.
TEST_P(PlaceApartTest, MovesAWindowOffTheOneItWasPutOver) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(placeApart(c.placed, c.size, c.others, QRect(0, 27, 1366, 741)), c.expected);
}

// A step is 32 right and 32 down, as far as there is room. A height of 741 fills the screen from
// 27 to 768, so that window moves only sideways, while one of 500 also goes down to 59. At x 1019
// a width of 347 already ends at 1366.
INSTANTIATE_TEST_SUITE_P(
    Places, PlaceApartTest,
    ::testing::Values(PlaceCase{"WhereTheWindowManagerPutIt", {400, 27}, {{0, 27}}, {400, 27}},
                      PlaceCase{"ByItself", {0, 27}, {}, {0, 27}},
                      PlaceCase{"OverAnother", {0, 27}, {{0, 27}}, {32, 27}},
                      PlaceCase{"OverACascade", {0, 27}, {{0, 27}, {32, 27}}, {64, 27}},
                      PlaceCase{"ShorterOverAnother", {0, 27}, {{0, 27}}, {32, 59}, {347, 500}},
                      // Where no step is left, back to the top left corner.
                      PlaceCase{"AtTheEndOfTheScreen", {1019, 27}, {{1019, 27}}, {0, 27}},
                      PlaceCase{"AsLargeAsTheScreen", {0, 27}, {{0, 27}}, {0, 27}, {1366, 741}}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quillnest
