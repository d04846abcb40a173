#pragma once
// Keeps an Appearance following the desktop, as the phone's platform does for every app: dark
// when the desktop prefers dark, and text as large as the desktop's.
//
// The dark preference comes from the desktop portal's `org.freedesktop.appearance`
// `color-scheme` setting, read over the session bus and followed as it changes; while no portal
// gives one (none runs, it has no such setting, or it says "no preference"), from the lightness
// of the application palette's window colour, which the platform theme sets, and follows it
// too. The text size comes from the desktop's own settings through the same portal, followed
// as they change, or else from the font of the platform theme (text_scale.h). The app has no
// setting of its own for either.

#include "platform/appearance/appearance.h"
#include "platform/desktop/portal_settings.h"

#include <QDBusConnection>
#include <QObject>

class QEvent;

namespace quillnest {

class DesktopAppearance : public QObject {
 public:
  // Needs the QGuiApplication; sets `appearance` at once from what is known, and again with
  // each change, for as long as this object lives.
  DesktopAppearance(Appearance& appearance, QDBusConnection bus);
  ~DesktopAppearance() override;

  // Whether the portal has answered yet, with a preference or without; until then the palette
  // stands in.
  bool portalAnswered() const { return portal_.answered(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void update();

  Appearance& appearance_;
  PortalSettings portal_;
};

}  // namespace quillnest
