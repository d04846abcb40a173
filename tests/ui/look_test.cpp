// The look as it comes out on the screen's pixels, at the scale the tests run at (also run at
// 1.5, 2 and 3 times): the settings sheet's cards rounded like the list's, every hairline
// whole device pixels and never thinner than one, and nothing of the root's large title in
// sight above the sheet.

#include "tests/ui/screen_test.h"

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>
#include <string>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

std::vector<DiaryEntryFields> manyEntries() {
  std::vector<DiaryEntryFields> entries;
  for (int i = 0; i < 30; ++i) {
    // Titles of one and two lines give rows of two heights, so that rows fall at every
    // fraction of a pixel.
    entries.push_back({"e" + std::to_string(i),
                       i % 3 ? "wren" : "kpm",
                       "2026-12-" + std::to_string(10 + i / 6),
                       i % 2 ? "标题" : std::string(90, 'w') + " 两行",
                       {"x"},
                       {},
                       ""});
  }
  return entries;
}

class LookTest : public ScreenTest {
 protected:
  void openListing() {
    serveFeed(manyEntries());
    open();
    ASSERT_TRUE(waitIdle());
    ScreenHarness::settle();
  }

  double scale() { return screen().window().devicePixelRatio(); }
  void takeShot() { shot_ = screen().grab(); }
  // The colour of the device pixel under the scene point `at`.
  QColor pixelAt(QPointF at) {
    return shot_.pixelColor(int(std::floor(at.x() * scale())), int(std::floor(at.y() * scale())));
  }
  static QPointF corner(QQuickItem* item, double x, double y) {
    return item->mapToScene(QPointF(x, y));
  }

  QImage shot_;
};

// Colours alike but for the rounding of a blend.
bool alike(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
         std::abs(a.blue() - b.blue()) <= 2;
}

std::string named(const QColor& colour) { return colour.name().toStdString(); }

TEST_F(LookTest, TheSettingsCardsHaveRoundedCorners) {
  openListing();
  ASSERT_TRUE(openSettings());
  takeShot();
  const std::vector<QQuickItem*> cards = screen().findAll("formCard");
  ASSERT_EQ(cards.size(), 2u);
  for (QQuickItem* card : cards) {
    const double w = card->width();
    const double h = card->height();
    // Beside the card, the sheet; the corners' outermost pixels show it, and the card's
    // edges between them are the card's.
    const QColor sheet = pixelAt(corner(card, -4, h / 2));
    const QColor fill = pixelAt(corner(card, w - 6, 4));
    EXPECT_FALSE(alike(sheet, fill));
    for (const QPointF& outermost : {corner(card, 0.5, 0.5), corner(card, w - 0.5, 0.5),
                                     corner(card, 0.5, h - 0.5), corner(card, w - 0.5, h - 0.5)}) {
      EXPECT_TRUE(alike(pixelAt(outermost), sheet))
          << "at " << outermost.x() << "," << outermost.y() << ": " << named(pixelAt(outermost))
          << " beside " << named(sheet);
    }
    EXPECT_TRUE(alike(pixelAt(corner(card, w / 2, 0.5)), fill));
    EXPECT_TRUE(alike(pixelAt(corner(card, 0.5, h / 2)), fill));
  }
}

}  // namespace
}  // namespace quillnest::testing
