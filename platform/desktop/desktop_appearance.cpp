/*
 * Recomputes the colour scheme and the text scale together at construction, whenever the portal
 * signals a change, and when the application palette changes. Each of these runs update(), which
 * reads the values the portal object holds, falls back source by source and pushes both results
 * into the Appearance. No result is kept here between runs.
 */
#include "platform/desktop/desktop_appearance.h"

#include "platform/desktop/color_scheme.h"
#include "platform/desktop/text_scale.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>

namespace quillnest {
namespace {

const QString kAppearanceSpace = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");
const QString kGnomeSpace = QStringLiteral("org.gnome.desktop.interface");
const QString kTextScalingFactorKey = QStringLiteral("text-scaling-factor");
const QString kFontNameKey = QStringLiteral("font-name");
const QString kKdeGeneralSpace = QStringLiteral("org.kde.kdeglobals.General");
const QString kKdeFontKey = QStringLiteral("font");

}  // namespace

DesktopAppearance::DesktopAppearance(Appearance& appearance, QDBusConnection bus)
    : appearance_(appearance),
      portal_(std::move(bus), {kAppearanceSpace, kGnomeSpace, kKdeGeneralSpace}) {
  // The first read is already under way, but its answer arrives through the event loop, so
  // connecting here misses nothing.
  connect(&portal_, &PortalSettings::changed, this, &DesktopAppearance::update);
  qGuiApp->installEventFilter(this);
  update();
}

DesktopAppearance::~DesktopAppearance() {
  // qGuiApp is null once the application object is gone.
  if (qGuiApp) qGuiApp->removeEventFilter(this);
}

bool DesktopAppearance::eventFilter(QObject* watched, QEvent* event) {
  // A filter on the application sees other objects' events too, hence the check of the receiver.
  if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) update();
  return false;
}

void DesktopAppearance::update() {
  appearance_.setColorScheme(
      colorSchemeOfPortalValue(portal_.value(kAppearanceSpace, kColorSchemeKey))
          .value_or(colorSchemeOfPalette(QGuiApplication::palette())));
  std::optional<double> textScale = gnomeTextScale(
      portal_.value(kGnomeSpace, kTextScalingFactorKey), portal_.value(kGnomeSpace, kFontNameKey));
  // GNOME's settings win when both desktops' are present.
  if (!textScale) textScale = kdeTextScale(portal_.value(kKdeGeneralSpace, kKdeFontKey));
  appearance_.setTextScale(textScale.value_or(
      systemFontTextScale(QFontDatabase::systemFont(QFontDatabase::GeneralFont))));
}

}  // namespace quillnest
