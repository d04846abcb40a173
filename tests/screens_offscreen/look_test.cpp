// The look as it comes out on the screen's pixels, at the scale the tests run at (also run at
// 1.5, 2 and 3 times): the settings sheet's cards rounded like the list's, every hairline
// whole device pixels and never thinner than one, and nothing of the root's large title in
// sight above the sheet.

#include "tests/screens_offscreen/screen_test.h"

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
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

TEST_F(LookTest, NothingOfTheLargeTitleShowsAboveTheSheet) {
  openListing();
  ASSERT_TRUE(openSettings());
  takeShot();
  // Between the bottom of the root's bar and the top of the sheet: the dimmed screen alone,
  // one colour across.
  QQuickItem* bar = screen().findAll("navigationBar").front();
  const int barBottom = int(std::ceil(bar->mapToScene(QPointF(0, bar->height())).y() * scale()));
  const int sheetTop = int(std::floor(shown("sheetPanel")->mapToScene(QPointF()).y() * scale()));
  for (int y = barBottom; y < sheetTop; ++y) {
    const QColor first = shot_.pixelColor(0, y);
    for (int x = 1; x < shot_.width(); ++x) {
      ASSERT_TRUE(alike(shot_.pixelColor(x, y), first))
          << "pixel " << x << "," << y << " is " << named(shot_.pixelColor(x, y))
          << " in a band of " << named(first) << " from " << barBottom << " to " << sheetTop;
    }
  }
}

// The colour of `over` drawn on `under`.
QColor blended(const QColor& over, const QColor& under) {
  const double a = over.alphaF();
  return QColor::fromRgbF(over.redF() * a + under.redF() * (1 - a),
                          over.greenF() * a + under.greenF() * (1 - a),
                          over.blueF() * a + under.blueF() * (1 - a));
}

class HairlineTest : public LookTest {
 protected:
  // `line` is drawn across its middle on whole device pixels, at least one: every pixel row
  // it touches shows either its full colour or what is under it, never a part of its colour,
  // and one row at least shows it.
  void expectWholePixels(QQuickItem* line) {
    const double top = line->mapToScene(QPointF()).y() * scale();
    const double bottom = top + line->height() * scale();
    const int x = int(std::floor(line->mapToScene(QPointF(line->width() / 2, 0)).x() * scale()));
    const int first = int(std::floor(top)) - 1;
    const QColor under = shot_.pixelColor(x, first - 2);
    const QColor drawn = blended(line->property("color").value<QColor>(), under);
    ASSERT_FALSE(alike(drawn, under));
    int full = 0;
    for (int y = first; y < int(std::ceil(bottom)); ++y) {
      const QColor seen = shot_.pixelColor(x, y);
      if (alike(seen, drawn)) {
        ++full;
      } else {
        EXPECT_TRUE(alike(seen, under))
            << "row " << y << " of a line from " << top << " to " << bottom << ": " << named(seen)
            << " between " << named(under) << " and " << named(drawn);
      }
    }
    EXPECT_GE(full, 1) << "a line from " << top << " to " << bottom << " vanished";
  }
  // The lines named `name` that lie wholly in the window, below the bar.
  std::vector<QQuickItem*> linesInSight(const QString& name) {
    std::vector<QQuickItem*> lines;
    for (QQuickItem* line : screen().findAll(name)) {
      const QRectF place = line->mapRectToScene(QRectF(0, 0, line->width(), line->height()));
      if (place.top() > 50 && place.bottom() < screen().window().height() - 4) {
        lines.push_back(line);
      }
    }
    return lines;
  }
};

TEST_F(HairlineTest, TheListsRowSeparatorsAreWholeDevicePixels) {
  openListing();
  // A row the list is still making has no size yet, and the rows below it are not yet where
  // they go: on a slow machine (an emulated one) the list may not have made them all by now.
  std::vector<QQuickItem*> lines;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        lines = linesInSight("rowSeparator");
        return lines.size() >= 5 && std::all_of(lines.begin(), lines.end(), [](QQuickItem* line) {
                 return line->height() > 0;
               });
      },
      kWaitLimitMs));
  ScreenHarness::settle();
  takeShot();
  lines = linesInSight("rowSeparator");
  ASSERT_GE(lines.size(), 5u);
  for (QQuickItem* line : lines) expectWholePixels(line);
}

TEST_F(HairlineTest, TheBarsSeparatorIsWholeDevicePixels) {
  openListing();
  QQuickItem* list = shown("diaryList");
  const QPointF from = list->mapToScene(QPointF(list->width() / 2, list->height() - 40));
  screen().drag(from, from - QPointF(0, 203.5), 600ms);
  ScreenHarness::settle();
  takeShot();
  expectWholePixels(shown("barSeparator"));
}

TEST_F(HairlineTest, TheSettingsFormsSeparatorsAreWholeDevicePixels) {
  openListing();
  ASSERT_TRUE(openSettings());
  takeShot();
  const std::vector<QQuickItem*> lines = linesInSight("formSeparator");
  ASSERT_FALSE(lines.empty());
  for (QQuickItem* line : lines) expectWholePixels(line);
}

}  // namespace
}  // namespace quillnest::testing
