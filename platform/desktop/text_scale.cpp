/*
 * Turns desktop settings and font descriptions into a point size, then divides it by the matching
 * default size to get a factor. The GNOME and KDE readers return nothing for input they cannot
 * use, which leaves the caller free to try another source. systemFontTextScale() returns a number
 * for every font, so it can end such a chain.
 */
#include "platform/desktop/text_scale.h"

#include <QFont>
#include <QStringList>

#include <cmath>

namespace quillnest {
namespace {

constexpr double kPointsPerPixel = 72.0 / 96.0;

std::optional<double> positive(double value) {
  if (!std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

std::optional<double> numberOf(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt: return positive(value.toDouble());
    default: return std::nullopt;
  }
}

std::optional<QString> textOf(const QVariant& value) {
  if (value.typeId() != QMetaType::QString) return std::nullopt;
  return value.toString();
}

}  // namespace

std::optional<double> pointSizeOfPangoFont(const QString& description) {
  QStringList words = description.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // Font variations ("@wght=400") come after the size.
  while (!words.isEmpty() && words.constLast().startsWith(QLatin1Char('@'))) words.removeLast();
  // A lone word is a family name, whatever it looks like.
  if (words.size() < 2) return std::nullopt;
  QString size = words.constLast();
  double scale = 1;
  // "Sans 16px" gives 16 * 0.75 = 12 points.
  if (size.endsWith(u"px")) {
    size.chop(2);
    scale = kPointsPerPixel;
  }
  bool isNumber = false;
  const double number = size.toDouble(&isNumber);
  // A description without a size, such as "Noto Sans Bold", ends here.
  if (!isNumber) return std::nullopt;
  return positive(number * scale);
}

std::optional<double> pointSizeOfQtFont(const QString& description) {
  // "family,pointSize,pixelSize,...": one of the two sizes is -1.
  const QStringList fields = description.split(QLatin1Char(','));
  if (fields.size() < 3) return std::nullopt;
  bool isNumber = false;
  const double points = fields.at(1).toDouble(&isNumber);
  if (isNumber && points > 0) return positive(points);
  const double pixels = fields.at(2).toDouble(&isNumber);
  // Pixels count only when the point size is exactly -1: "Sans,-1,16" gives 12 points, "Sans,0,16"
  // nothing.
  if (isNumber && points == -1) return positive(pixels * kPointsPerPixel);
  return std::nullopt;
}

std::optional<double> gnomeTextScale(const QVariant& textScalingFactor, const QVariant& fontName) {
  const std::optional<double> factor = numberOf(textScalingFactor);
  const std::optional<QString> name = textOf(fontName);
  const std::optional<double> size = name ? pointSizeOfPangoFont(*name) : std::nullopt;
  if (!factor && !size) return std::nullopt;
  // Either setting is enough, as a missing one counts as neutral: 1.25 with "Sans 16.5" gives
  // 1.875, and that font alone 1.5.
  return factor.value_or(1.0) * size.value_or(kGnomeDefaultPointSize) / kGnomeDefaultPointSize;
}

std::optional<double> kdeTextScale(const QVariant& generalFont) {
  const std::optional<QString> description = textOf(generalFont);
  const std::optional<double> size = description ? pointSizeOfQtFont(*description) : std::nullopt;
  if (!size) return std::nullopt;
  return *size / kKdeDefaultPointSize;
}

double systemFontTextScale(const QFont& font) {
  // QFont reports -1 in the unit its size was not set in; 12 pixels make 9 points, hence 1.0.
  if (font.pointSizeF() > 0) return font.pointSizeF() / kQtDefaultPointSize;
  if (font.pixelSize() > 0) return font.pixelSize() * kPointsPerPixel / kQtDefaultPointSize;
  return 1.0;
}

}  // namespace quillnest
