// Our drawings of the system symbols: every name the screens use is drawn, inside its box.

#include "screens/framework/symbol_paths.h"

#include <gtest/gtest.h>

namespace quillnest {
namespace {

TEST(SymbolShapeTest, DrawsEveryNamedSymbolInsideItsBox) {
  for (const char* name :
       {"gearshape", "arrow.clockwise", "book.closed", "checkmark.circle.fill",
        "exclamationmark.triangle.fill", "chevron.forward", "chevron.backward"}) {
    SCOPED_TRACE(name);
    const auto shape = symbolShape(QString::fromLatin1(name));
    // Stops at the first missing symbol, since the lines below dereference the optional.
    ASSERT_TRUE(shape.has_value());
    ASSERT_FALSE(shape->box.isEmpty());
    const QRectF bounds = shape->path.boundingRect();
    // A drawing must span more than a fifth of its box's area, so an empty or dot-sized path
    // fails: in a 20 by 20 box the bounds must exceed 80.
    EXPECT_GT(bounds.width() * bounds.height(), 0.2 * shape->box.width() * shape->box.height());
    // The box starts at the origin; the 0.01 on each side allows for rounding in the path's
    // coordinates.
    EXPECT_TRUE(QRectF(QPointF(), shape->box).adjusted(-0.01, -0.01, 0.01, 0.01).contains(bounds))
        << bounds.x() << "," << bounds.y() << " " << bounds.width() << "x" << bounds.height();
  }
}

TEST(SymbolShapeTest, NamesAreExact) {
  // Near misses: a shortened name, another case, a trailing space.
  for (const char* name : {"", "gear", "Gearshape", "gearshape ", "book"}) {
    EXPECT_FALSE(symbolShape(QString::fromLatin1(name)).has_value()) << '"' << name << '"';
  }
}

}  // namespace
}  // namespace quillnest
