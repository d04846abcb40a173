/*
 * Each setter returns early on an unchanged value; otherwise it stores the value, asks for a
 * repaint and only then emits its signal. A new name also fetches the shape that both paint() and
 * the implicit size depend on.
 */
#include "screens/system_symbol.h"

#include <QPainter>

#include <algorithm>

namespace quillnest {

SystemSymbol::SystemSymbol(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void SystemSymbol::setName(const QString& name) {
  if (name == name_) return;
  name_ = name;
  shape_ = symbolShape(name_);
  updateImplicitSize();
  update();
  emit nameChanged();
}

void SystemSymbol::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
  emit colorChanged();
}

void SystemSymbol::setPointSize(qreal size) {
  if (qFuzzyCompare(size, pointSize_)) return;
  pointSize_ = size;
  updateImplicitSize();
  update();
  emit pointSizeChanged();
}

void SystemSymbol::updateImplicitSize() {
  const QSizeF size = shape_ ? shape_->box * pointSize_ : QSizeF();
  setImplicitSize(size.width(), size.height());
}

void SystemSymbol::paint(QPainter* painter) {
  if (!shape_ || shape_->box.isEmpty() || width() <= 0 || height() <= 0) return;
  const QSizeF box = shape_->box;
  const qreal scale = std::min(width() / box.width(), height() / box.height());
  painter->setRenderHint(QPainter::Antialiasing);
  // Moves before scaling, so the offset counts in item units: a 10 by 20 box in a 40 by 40 item
  // gets scale 2 and moves right by 10.
  painter->translate((width() - box.width() * scale) / 2.0,
                     (height() - box.height() * scale) / 2.0);
  painter->scale(scale, scale);
  painter->fillPath(shape_->path, color_);
}

}  // namespace quillnest
