#pragma once
// The look every window of the app shares, whatever desktop it runs on: the Chinese font with
// Simplified shapes. The colours are the screens' own (Styles.qml), and the screens draw their
// own controls over Qt Quick's templates, so no desktop theme or controls style leaks in.
// Applied by the app, its tests and its screenshot tool alike.

#include "screens/framework/font_preparation.h"

class QGuiApplication;
class QQmlEngine;

namespace quillnest {

inline constexpr char kAppFontFamily[] = "Noto Sans CJK SC";

// The look, applied to `app` before the QML engine exists, for as long as the object lives.
// It also starts getting the font ready on a worker thread, and waits for that to end when it
// goes: declare it after the application.
class AppLook {
 public:
  explicit AppLook(QGuiApplication& app);
  // Waits until the font is ready: see FontPreparation::wait.
  void waitForFonts() { fonts_.wait(); }

 private:
  FontPreparation fonts_;
};
// Lets `engine` find the screens' QML module, which lives in the program's resources.
void addScreensImportPath(QQmlEngine& engine);

}  // namespace quillnest
