/*
 * Sets the Appearance's colour scheme at construction and again after each portal change or
 * application palette change. update() works it out afresh from the current sources, so repeated
 * triggers do no harm.
 */
#include "platform/desktop_appearance.h"

#include "platform/color_scheme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace quillnest {
namespace {

const QString kAppearanceSpace = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");

}  // namespace

DesktopAppearance::DesktopAppearance(Appearance& appearance, QDBusConnection bus)
    : appearance_(appearance), portal_(std::move(bus), {kAppearanceSpace}) {
  connect(&portal_, &PortalSettings::changed, this, &DesktopAppearance::update);
  qGuiApp->installEventFilter(this);
  update();
}

DesktopAppearance::~DesktopAppearance() {
  // The application object may have been destroyed first, leaving qGuiApp null.
  if (qGuiApp) qGuiApp->removeEventFilter(this);
}

bool DesktopAppearance::eventFilter(QObject* watched, QEvent* event) {
  if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) update();
  return false;
}

void DesktopAppearance::update() {
  // The palette is evaluated on every run, but counts only when the portal's value yields no
  // scheme.
  appearance_.setColorScheme(
      colorSchemeOfPortalValue(portal_.value(kAppearanceSpace, kColorSchemeKey))
          .value_or(colorSchemeOfPalette(QGuiApplication::palette())));
}

}  // namespace quillnest
