#include "screens/app_look.h"

#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>

namespace quillnest {

QColor tintColor() { return QColor(0x00, 0x7A, 0xFF); }

namespace {

// Sets the font and the palette; gives the font.
QFont applyTo(QGuiApplication& app) {
  QFont font(QString::fromLatin1(kAppFontFamily));
  font.setPixelSize(17);
  // Emoji come from the colour emoji font through the ordinary fallback.
  font.setStyleStrategy(QFont::PreferAntialias);
  app.setFont(font);
  QPalette palette = app.palette();
  palette.setColor(QPalette::Highlight, tintColor());
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::Link, tintColor());
  app.setPalette(palette);
  return font;
}

}  // namespace

AppLook::AppLook(QGuiApplication& app) : fonts_(applyTo(app)) {}

void addScreensImportPath(QQmlEngine& engine) { engine.addImportPath(QStringLiteral("qrc:/")); }

}  // namespace quillnest
