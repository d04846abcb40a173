#include "screens/framework/symbol_paths.h"

#include <QPainterPathStroker>
#include <QTransform>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

namespace quillnest {
namespace {

// The drawings below are written in a unit box, but outlines and boolean operations turn curves
// into polygons at a fixed tolerance in path units, so every piece is enlarged to this scale
// before either happens, and the finished drawing is brought back to the unit box.
constexpr double kDesignScale = 1000.0;

QPainterPath designed(const QPainterPath& unitPath) {
  return QTransform::fromScale(kDesignScale, kDesignScale).map(unitPath);
}

// Strokes become outlines with round ends and joins, as the symbols are drawn.
QPainterPath outline(const QPainterPath& unitPath, double unitWidth) {
  QPainterPathStroker stroker;
  stroker.setWidth(unitWidth * kDesignScale);
  stroker.setCapStyle(Qt::RoundCap);
  stroker.setJoinStyle(Qt::RoundJoin);
  return stroker.createStroke(designed(unitPath));
}

QPointF polar(QPointF centre, double radius, double degrees) {
  const double radians = degrees * std::numbers::pi / 180.0;
  return centre + QPointF(radius * std::cos(radians), radius * std::sin(radians));
}

QPainterPath gearshape() {
  const QPointF centre(0.5, 0.5);
  const int teeth = 8;
  const double outer = 0.445, inner = 0.345;
  const double period = 360.0 / teeth;
  QPainterPath contour;
  for (int i = 0; i < teeth; ++i) {
    const double middle = i * period - 90.0;
    // Tooth flanks lean inwards a little, as on a real gear.
    const QPointF points[] = {
        polar(centre, inner, middle - period * 0.30), polar(centre, outer, middle - period * 0.19),
        polar(centre, outer, middle + period * 0.19), polar(centre, inner, middle + period * 0.30)};
    if (i == 0) {
      contour.moveTo(points[0]);
    } else {
      contour.lineTo(points[0]);
    }
    for (int p = 1; p < 4; ++p) contour.lineTo(points[p]);
  }
  contour.closeSubpath();
  QPainterPath hole;
  hole.addEllipse(centre, 0.15, 0.15);
  QPainterPath shape = outline(contour, 0.085);
  shape.addPath(outline(hole, 0.085));
  return shape;
}

QPainterPath arrowClockwise() {
  const QRectF circle(0.13, 0.2, 0.74, 0.74);
  QPainterPath arc;
  arc.arcMoveTo(circle, 90);
  arc.arcTo(circle, 90, 295);
  QPainterPath head;
  const QPointF top(circle.center().x(), circle.top());
  head.moveTo(top + QPointF(-0.07, -0.14));
  head.lineTo(top + QPointF(0.07, 0.0));
  head.lineTo(top + QPointF(-0.07, 0.14));
  QPainterPath shape = outline(arc, 0.09);
  shape.addPath(outline(head, 0.09));
  return shape;
}

QPainterPath bookClosed() {
  // Box 0.84 x 1.
  QPainterPath cover;
  cover.addRoundedRect(QRectF(0.06, 0.05, 0.72, 0.90), 0.11, 0.11);
  QPainterPath spine;
  spine.moveTo(0.25, 0.07);
  spine.lineTo(0.25, 0.93);
  QPainterPath pages;
  pages.moveTo(0.25, 0.79);
  pages.lineTo(0.77, 0.79);
  QPainterPath shape = outline(cover, 0.065);
  shape.addPath(outline(spine, 0.065));
  shape.addPath(outline(pages, 0.05));
  return shape;
}

QPainterPath checkmarkCircleFill() {
  QPainterPath disc;
  disc.addEllipse(QRectF(0, 0, 1, 1));
  QPainterPath check;
  check.moveTo(0.29, 0.52);
  check.lineTo(0.44, 0.67);
  check.lineTo(0.71, 0.36);
  return designed(disc).subtracted(outline(check, 0.095));
}

QPainterPath exclamationmarkTriangleFill() {
  // Box 1.12 x 1; the corners are rounded by the stroke around the triangle.
  QPainterPath triangle;
  triangle.moveTo(0.56, 0.07);
  triangle.lineTo(1.06, 0.93);
  triangle.lineTo(0.06, 0.93);
  triangle.closeSubpath();
  QPainterPath body = designed(triangle).united(outline(triangle, 0.11));
  QPainterPath bar;
  bar.moveTo(0.56, 0.36);
  bar.lineTo(0.56, 0.60);
  QPainterPath dot;
  dot.addEllipse(QPointF(0.56, 0.77), 0.062, 0.062);
  return body.subtracted(outline(bar, 0.10)).subtracted(designed(dot));
}

QPainterPath chevronForward() {
  // Box 0.6 x 1.
  QPainterPath chevron;
  chevron.moveTo(0.12, 0.08);
  chevron.lineTo(0.48, 0.5);
  chevron.lineTo(0.12, 0.92);
  return outline(chevron, 0.14);
}

QPainterPath chevronBackward() {
  return QTransform(-1, 0, 0, 1, 0.6 * kDesignScale, 0).map(chevronForward());
}

struct Drawing {
  double height;  // at one point of size
  double aspect;  // width of the unit drawing, whose height is 1
  std::function<QPainterPath()> draw;
};

const std::map<QString, Drawing>& drawings() {
  static const std::map<QString, Drawing> table = {
      {QStringLiteral("gearshape"), {1.1, 1.0, gearshape}},
      {QStringLiteral("arrow.clockwise"), {1.1, 1.0, arrowClockwise}},
      {QStringLiteral("book.closed"), {1.0, 0.84, bookClosed}},
      {QStringLiteral("checkmark.circle.fill"), {1.0, 1.0, checkmarkCircleFill}},
      {QStringLiteral("exclamationmark.triangle.fill"), {1.0, 1.12, exclamationmarkTriangleFill}},
      {QStringLiteral("chevron.forward"), {0.7, 0.6, chevronForward}},
      {QStringLiteral("chevron.backward"), {0.7, 0.6, chevronBackward}},
  };
  return table;
}

}  // namespace

std::optional<SymbolShape> symbolShape(const QString& name) {
  const auto& table = drawings();
  const auto found = table.find(name);
  if (found == table.end()) return std::nullopt;
  const Drawing& drawing = found->second;
  const double scale = drawing.height;
  const double toBox = scale / kDesignScale;
  return SymbolShape{QSizeF(drawing.aspect * scale, scale),
                     QTransform::fromScale(toBox, toBox).map(drawing.draw())};
}

}  // namespace quillnest
