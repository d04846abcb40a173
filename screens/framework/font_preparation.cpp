#include "screens/framework/font_preparation.h"

#include <QFontMetricsF>
#include <QString>

namespace quillnest {

FontPreparation::FontPreparation(const QFont& font) {
  worker_.start([font] {
    // Chinese, Latin letters and digits, the scripts a first screen shows. Not an emoji: a
    // first screen has none, and the database is locked while a font loads.
    const QString sample = QStringLiteral("中文 Latin 1.4.0");
    QFont bold = font;
    bold.setWeight(QFont::Bold);
    for (const QFont& style : {font, bold}) QFontMetricsF(style).horizontalAdvance(sample);
  });
}

}  // namespace quillnest
