#pragma once
// The look every window of the app shares, whatever desktop it runs on: the controls' "Basic"
// style (so no desktop theme leaks in), the Chinese font with Simplified shapes, and the blue
// tint. Applied by the app, its tests and its screenshot tool alike.

#include <QColor>

class QGuiApplication;
class QQmlEngine;

namespace quillnest {

inline constexpr char kAppFontFamily[] = "Noto Sans CJK SC";
QColor tintColor();

// Before the QML engine exists (the controls' style is chosen once).
void applyAppLook(QGuiApplication& app);
// Lets `engine` find the screens' QML module, which lives in the program's resources.
void addScreensImportPath(QQmlEngine& engine);

}  // namespace quillnest
