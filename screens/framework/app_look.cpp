#include "screens/framework/app_look.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlEngine>

namespace quillnest {

namespace {

// Sets the font; gives it.
QFont applyTo(QGuiApplication& app) {
  QFont font(QString::fromLatin1(kAppFontFamily));
  font.setPixelSize(17);
  // Emoji come from the colour emoji font through the ordinary fallback.
  font.setStyleStrategy(QFont::PreferAntialias);
  app.setFont(font);
  return font;
}

}  // namespace

AppLook::AppLook(QGuiApplication& app) : fonts_(applyTo(app)) {}

void addScreensImportPath(QQmlEngine& engine) { engine.addImportPath(QStringLiteral("qrc:/")); }

}  // namespace quillnest
