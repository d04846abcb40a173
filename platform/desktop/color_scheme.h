#pragma once
// What the desktop says of light and dark: the portal's colour-scheme preference, and, where
// the portal says nothing, the lightness of the palette that the platform theme gives.

#include "platform/appearance/appearance.h"

#include <QVariant>

#include <optional>

class QPalette;

namespace quillnest {

// The portal's `org.freedesktop.appearance` `color-scheme`: 1 asks for dark, 2 for light.
// 0 (no preference), other numbers and values of another type say nothing.
std::optional<ColorScheme> colorSchemeOfPortalValue(const QVariant& value);

// Dark when the window colour of `palette` is nearer black than white.
ColorScheme colorSchemeOfPalette(const QPalette& palette);

}  // namespace quillnest
