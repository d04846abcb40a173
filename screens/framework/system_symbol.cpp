/*
 * Paints a symbol's path into an image measured in device pixels and shows it through one texture
 * node. Setters and window changes mark the drawing stale; updatePaintNode repaints when that mark
 * is set or when place, size or scale differ from those last drawn. A check before each frame
 * catches moves of the items above, which geometryChange does not report.
 */
#include "screens/framework/system_symbol.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>

namespace quillnest {
namespace {

QPointF fractionOf(QPointF point) {
  // Floor keeps the result from 0 up to 1 for negative points too: -0.25 gives 0.75.
  return {point.x() - std::floor(point.x()), point.y() - std::floor(point.y())};
}

}  // namespace

SystemSymbol::SystemSymbol(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

void SystemSymbol::setName(const QString& name) {
  if (name == name_) return;
  name_ = name;
  shape_ = symbolShape(name_);
  updateImplicitSize();
  redraw_ = true;
  update();
  emit nameChanged();
}

void SystemSymbol::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  redraw_ = true;
  update();
  emit colorChanged();
}

void SystemSymbol::setPointSize(qreal size) {
  if (qFuzzyCompare(size, pointSize_)) return;
  pointSize_ = size;
  updateImplicitSize();
  redraw_ = true;
  update();
  emit pointSizeChanged();
}

void SystemSymbol::updateImplicitSize() {
  const QSizeF size = shape_ ? shape_->box * pointSize_ : QSizeF();
  setImplicitSize(size.width(), size.height());
}

void SystemSymbol::paint(QPainter& painter) const {
  if (!shape_ || shape_->box.isEmpty() || width() <= 0 || height() <= 0) return;
  const QSizeF box = shape_->box;
  // The smaller ratio fits both ways: a box of 0.6 by 0.7 in an item of 12 by 7 is scaled by 10,
  // leaving 3 on either side.
  const qreal scale = std::min(width() / box.width(), height() / box.height());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate((width() - box.width() * scale) / 2.0, (height() - box.height() * scale) / 2.0);
  painter.scale(scale, scale);
  painter.fillPath(shape_->path, color_);
}

QPointF SystemSymbol::placeAmongPixels() const {
  if (window() == nullptr) return {};
  return fractionOf(mapToScene(QPointF()) * window()->effectiveDevicePixelRatio());
}

void SystemSymbol::redrawWhenMovedAmongPixels() {
  // Asks for a frame only on a difference; asking every time would keep the window drawing without
  // end.
  if (isVisible() && placeAmongPixels() != drawnPlace_) update();
}

void SystemSymbol::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  update();
}

void SystemSymbol::itemChange(ItemChange change, const ItemChangeData& value) {
  if (change == ItemSceneChange) {
    disconnect(frames_);
    // Just before each frame is synchronised: a move of any item above this one is seen.
    if (value.window) {
      frames_ = connect(value.window, &QQuickWindow::afterAnimating, this,
                        &SystemSymbol::redrawWhenMovedAmongPixels);
    }
    redraw_ = true;
  }
  if (change == ItemDevicePixelRatioHasChanged) {
    redraw_ = true;
    update();
  }
  QQuickItem::itemChange(change, value);
}

QSGNode* SystemSymbol::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  auto* node = static_cast<QSGImageNode*>(old);
  if (!shape_ || width() <= 0 || height() <= 0 || window() == nullptr) {
    delete node;
    return nullptr;
  }
  const qreal scale = window()->effectiveDevicePixelRatio();
  const QPointF place = placeAmongPixels();
  // The place is added before rounding up, so the last pixel touched is covered: 22 points at 1.5
  // with place 0.5 make 33.5, hence 34 pixels.
  const QSize pixels(static_cast<int>(std::ceil(width() * scale + place.x())),
                     static_cast<int>(std::ceil(height() * scale + place.y())));
  if (node == nullptr) {
    node = window()->createImageNode();
    node->setOwnsTexture(true);
    // Pixel for pixel: nothing is blended between neighbours.
    node->setFiltering(QSGTexture::Nearest);
    redraw_ = true;
  }
  if (redraw_ || place != drawnPlace_ || size() != drawnSize_ || scale != drawnScale_) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      // The block ends the painter before the image is made into a texture.
      QPainter painter(&image);
      // Shifted before scaling, since the place is in pixels, not points.
      painter.translate(place);
      painter.scale(scale, scale);
      paint(painter);
    }
    node->setTexture(window()->createTextureFromImage(image));
    redraw_ = false;
    drawnPlace_ = place;
    drawnSize_ = size();
    drawnScale_ = scale;
  }
  // Moved back by the place, so the image starts on a whole pixel: place 0.5 at scale 1.5 puts its
  // edge a third of a point before the item's.
  node->setRect(QRectF(-place / scale, QSizeF(pixels) / scale));
  return node;
}

}  // namespace quillnest
