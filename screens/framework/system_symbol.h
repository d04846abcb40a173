#pragma once
// A system symbol, drawn by us: `SystemSymbol { name: "gearshape"; pointSize: 22 }`, filled
// in `color`. Its implicit size is the symbol's box at that point size; laid out larger or
// smaller, the drawing keeps its shape and is centred. An unknown name draws nothing.
//
// Drawn straight onto the screen's pixels at any scale (1.5, 2, 3 pixels per point...): the
// drawing is made for the pixels the symbol covers, in the place it has among them, and shown
// pixel for pixel. A symbol laid out between pixels, as centring often puts it at a scale of
// 1.5, would otherwise be smeared across them; when its place among the pixels changes (a
// scrolling list) it is drawn anew.

#include "screens/framework/symbol_paths.h"

#include <QColor>
#include <QMetaObject>
#include <QPointF>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QPainter;

namespace quillnest {

class SystemSymbol : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
  Q_PROPERTY(qreal pointSize READ pointSize WRITE setPointSize NOTIFY pointSizeChanged)

 public:
  explicit SystemSymbol(QQuickItem* parent = nullptr);

  QString name() const { return name_; }
  void setName(const QString& name);
  QColor color() const { return color_; }
  void setColor(const QColor& color);
  qreal pointSize() const { return pointSize_; }
  void setPointSize(qreal size);

  // Paints the drawing over the item's box (0, 0, width, height) in item units.
  void paint(QPainter& painter) const;

 signals:
  void nameChanged();
  void colorChanged();
  void pointSizeChanged();

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  void updateImplicitSize();
  // Where the item's corner falls within a screen pixel, in pixels.
  QPointF placeAmongPixels() const;
  void redrawWhenMovedAmongPixels();

  QString name_;
  std::optional<SymbolShape> shape_;
  QColor color_ = Qt::black;
  qreal pointSize_ = 17;
  // What the drawing shown was made for. Written while the scene is synchronised, when the
  // GUI thread waits for the render thread.
  bool redraw_ = true;
  QPointF drawnPlace_;
  QSizeF drawnSize_;
  qreal drawnScale_ = 0;
  QMetaObject::Connection frames_;
};

}  // namespace quillnest
