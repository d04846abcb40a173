#include "screens/system_symbol.h"

#include "screens/symbol_paths.h"

#include <QPainter>

#include <algorithm>

namespace quillnest {

SystemSymbol::SystemSymbol(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void SystemSymbol::setName(const QString& name) {
  if (name == name_) return;
  name_ = name;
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

bool SystemSymbol::known() const { return symbolShape(name_).has_value(); }

void SystemSymbol::updateImplicitSize() {
  const auto shape = symbolShape(name_);
  const QSizeF size = shape ? shape->box * pointSize_ : QSizeF();
  setImplicitSize(size.width(), size.height());
}

void SystemSymbol::paint(QPainter* painter) {
  const auto shape = symbolShape(name_);
  if (!shape || shape->box.isEmpty() || width() <= 0 || height() <= 0) return;
  const qreal scale = std::min(width() / shape->box.width(), height() / shape->box.height());
  painter->setRenderHint(QPainter::Antialiasing);
  painter->translate((width() - shape->box.width() * scale) / 2.0,
                     (height() - shape->box.height() * scale) / 2.0);
  painter->scale(scale, scale);
  painter->fillPath(shape->path, color_);
}

}  // namespace quillnest
