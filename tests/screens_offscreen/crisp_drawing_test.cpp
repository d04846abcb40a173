// At a scale of 1.5, 2 or 3 device pixels per point the symbols are as sharp as their drawing
// painted straight onto the device's pixels: they are not painted small and blown up, nor
// smeared between pixels. (ctest runs these at each of the three scales.)

#include "screens/framework/symbol_paths.h"
#include "screens/framework/system_symbol.h"
#include "tests/screens_offscreen/screen_test.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace quillnest::testing {
namespace {

void collectSymbols(QQuickItem* item, std::vector<SystemSymbol*>& found) {
  if (!item->isVisible() || item->opacity() < 1) return;
  if (auto* symbol = qobject_cast<SystemSymbol*>(item)) found.push_back(symbol);
  for (QQuickItem* child : item->childItems()) collectSymbols(child, found);
}

// The largest difference of one colour channel between what the window shows of `symbol` and
// the symbol's drawing painted straight onto the same pixels, in 255ths.
int worstDifference(const QImage& window, SystemSymbol& symbol, double scale) {
  const QRectF device = symbol.mapRectToScene(QRectF(0, 0, symbol.width(), symbol.height()));
  const QRect area = QRectF(device.topLeft() * scale, device.size() * scale)
                         .toAlignedRect()
                         .adjusted(-2, -2, 2, 2)
                         .intersected(window.rect());
  const QImage shown = window.copy(area).convertToFormat(QImage::Format_ARGB32);
  QImage expected(shown.size(), QImage::Format_ARGB32);
  expected.fill(shown.pixelColor(0, 0));
  {
    const std::optional<SymbolShape> shape = symbolShape(symbol.name());
    const QSizeF box = shape->box;
    const double fit = std::min(symbol.width() / box.width(), symbol.height() / box.height());
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-area.topLeft());
    painter.scale(scale, scale);
    painter.translate(device.topLeft());
    painter.translate((symbol.width() - box.width() * fit) / 2,
                      (symbol.height() - box.height() * fit) / 2);
    painter.scale(fit, fit);
    painter.fillPath(shape->path, symbol.color());
  }
  int worst = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      const QColor a = shown.pixelColor(x, y);
      const QColor b = expected.pixelColor(x, y);
      worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                        std::abs(a.blue() - b.blue())});
    }
  }
  return worst;
}

class CrispDrawingTest : public ScreenTest {
 protected:
  void expectSymbolsCrisp() {
    ScreenHarness::settle();
    const double scale = screen().window().effectiveDevicePixelRatio();
    const QImage window = screen().grab();
    std::vector<SystemSymbol*> symbols;
    collectSymbols(screen().window().contentItem(), symbols);
    ASSERT_FALSE(symbols.empty());
    for (SystemSymbol* symbol : symbols) {
      EXPECT_LE(worstDifference(window, *symbol, scale), 8)
          << symbol->name().toStdString() << " at " << scale;
    }
  }
};

TEST_F(CrispDrawingTest, TheListsSymbols) {
  serveFeed({{"one", "wren", "2026-12-08", "标题", {"x"}, {"y"}, ""}});
  open();
  ASSERT_TRUE(waitIdle());
  expectSymbolsCrisp();
}

TEST_F(CrispDrawingTest, TheListsSymbolsAfterItScrolledToBetweenPixels) {
  serveFeed({{"one", "wren", "2026-12-08", "标题", {"x"}, {"y"}, ""},
             {"two", "kpm", "2026-12-08", "标题", {"x"}, {}, ""}});
  open();
  ASSERT_TRUE(waitIdle());
  shown("diaryList")->setProperty("contentY", 7.3);
  expectSymbolsCrisp();
}

TEST_F(CrispDrawingTest, TheDetailsSymbols) {
  serveFeed({{"one", "wren", "2026-12-08", "标题", {"x"}, {"y"}, ""}});
  open();
  ASSERT_TRUE(waitIdle());
  ASSERT_TRUE(openEntry(QStringLiteral("one")));
  expectSymbolsCrisp();
}

TEST_F(CrispDrawingTest, TheEmptyStatesSymbols) {
  open();
  ASSERT_TRUE(waitIdle());
  expectSymbolsCrisp();
}

}  // namespace
}  // namespace quillnest::testing
