#pragma once
// The user's text size on the desktop, as a factor on the default size: what the phone's text
// size setting is to its apps. Desktops keep it in different places; each reader below gives
// nothing when its source says nothing usable.
//
// - GNOME: `org.gnome.desktop.interface` `text-scaling-factor` (Large Text in its settings
//   sets 1.25), times the interface font's size (`font-name`, a Pango description such as
//   "Cantarell 11") against GNOME's default of 11 points; both through the desktop portal.
// - KDE Plasma: the general font (`org.kde.kdeglobals.General` `font`, Qt's description such as
//   "Noto Sans,10,-1,5,50,0,0,0,0,0") against Plasma's default of 10 points, through the portal.
// - Elsewhere: the font the platform theme gives Qt against Qt's own default of 9 points, which
//   its themes give where the desktop names no font.

#include <QString>
#include <QVariant>

#include <optional>

class QFont;

namespace quillnest {

inline constexpr double kGnomeDefaultPointSize = 11;
inline constexpr double kKdeDefaultPointSize = 10;
inline constexpr double kQtDefaultPointSize = 9;

// The size in a Pango font description ("Cantarell 11", "Noto Sans Bold 10.5", "Sans 16px"
// in pixels of 1/96 inch), in points.
std::optional<double> pointSizeOfPangoFont(const QString& description);
// The size in Qt's description of a font (what QFont::toString() gives), in points.
std::optional<double> pointSizeOfQtFont(const QString& description);

std::optional<double> gnomeTextScale(const QVariant& textScalingFactor, const QVariant& fontName);
std::optional<double> kdeTextScale(const QVariant& generalFont);
double systemFontTextScale(const QFont& font);

}  // namespace quillnest
