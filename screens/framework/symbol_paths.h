#pragma once
// Our own drawings of the system symbols the screens name: "gearshape", "arrow.clockwise",
// "book.closed", "checkmark.circle.fill", "exclamationmark.triangle.fill", and the chevrons of
// the navigation bar and the list rows ("chevron.backward", "chevron.forward").
//
// Each drawing is one fill path in units of the symbol's point size (a symbol shown at 46
// points is the path scaled by 46), with the box it sits in; strokes are already turned into
// outlines, so a symbol is painted with one fill of one colour.

#include <QPainterPath>
#include <QSizeF>
#include <QString>

#include <optional>

namespace quillnest {

struct SymbolShape {
  QSizeF box;  // in points per point of size
  QPainterPath path;
};

// Nothing for a name that is not drawn.
std::optional<SymbolShape> symbolShape(const QString& name);

}  // namespace quillnest
