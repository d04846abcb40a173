#pragma once
// A system symbol, drawn by us: `SystemSymbol { name: "gearshape"; pointSize: 22 }`, filled
// in `color`. Its implicit size is the symbol's box at that point size; laid out larger or
// smaller, the drawing keeps its shape and is centred. An unknown name draws nothing.

#include "screens/symbol_paths.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quillnest {

class SystemSymbol : public QQuickPaintedItem {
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

  void paint(QPainter* painter) override;

 signals:
  void nameChanged();
  void colorChanged();
  void pointSizeChanged();

 private:
  void updateImplicitSize();

  QString name_;
  // The drawing of `name_`, made once per name. paint() reads it too, while the GUI thread
  // waits for the render thread.
  std::optional<SymbolShape> shape_;
  QColor color_ = Qt::black;
  qreal pointSize_ = 17;
};

}  // namespace quillnest
