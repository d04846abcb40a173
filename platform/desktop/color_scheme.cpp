/*
 * Turns a portal value or a palette into a colour scheme.
 */
#include "platform/desktop/color_scheme.h"

#include <QPalette>

namespace quillnest {

std::optional<ColorScheme> colorSchemeOfPortalValue(const QVariant& value) {
  // The type is checked first because toLongLong() also converts strings: the text "1" would
  // otherwise pass for dark.
  switch (value.typeId()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::ULongLong:
    case QMetaType::LongLong: break;
    default: return std::nullopt;
  }
  switch (value.toLongLong()) {
    case 1: return ColorScheme::Dark;
    case 2: return ColorScheme::Light;
    default: return std::nullopt;
  }
}

ColorScheme colorSchemeOfPalette(const QPalette& palette) {
  // Lightness runs from 0 to 255, so 127 is dark and 128 light.
  return palette.color(QPalette::Active, QPalette::Window).lightness() < 128 ? ColorScheme::Dark
                                                                             : ColorScheme::Light;
}

}  // namespace quillnest
