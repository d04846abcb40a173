#include "screens/framework/key_repeats.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>

namespace quillnest {

KeyRepeats::KeyRepeats(QObject* parent) : QObject(parent) {
  if (QCoreApplication* application = QCoreApplication::instance()) {
    application->installEventFilter(this);
  }
}

namespace {

// A key event as the window system gave it, which alone tells a held key by its time.
bool fromTheWindowSystem(const QKeyEvent& event) {
  return event.spontaneous() && event.nativeScanCode() != 0;
}

}  // namespace

bool KeyRepeats::repeatsARelease(const QKeyEvent& event) const {
  if (event.isAutoRepeat() || !fromTheWindowSystem(event)) return false;
  return std::any_of(releases_.begin(), releases_.end(), [&](const Release& release) {
    return release.scanCode == event.nativeScanCode() && release.at == event.timestamp();
  });
}

bool KeyRepeats::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyRelease: {
      const auto& key = static_cast<const QKeyEvent&>(*event);
      if (!fromTheWindowSystem(key)) break;
      std::erase_if(releases_,
                    [&](const Release& r) { return r.scanCode == key.nativeScanCode(); });
      releases_.push_back({key.nativeScanCode(), key.timestamp()});
      break;
    }
    case QEvent::ShortcutOverride:
      // Taken by the item with the focus, as far as shortcuts go: no shortcut acts on it now,
      // and the press comes to the window next, to be handed on as a repeat below.
      if (repeatsARelease(static_cast<const QKeyEvent&>(*event))) {
        event->accept();
        return true;
      }
      break;
    case QEvent::KeyPress: {
      const auto& key = static_cast<const QKeyEvent&>(*event);
      if (!watched->isWindowType() || !repeatsARelease(key)) break;
      QKeyEvent repeat(QEvent::KeyPress, key.key(), key.modifiers(), key.nativeScanCode(),
                       key.nativeVirtualKey(), key.nativeModifiers(), key.text(),
                       /*autorep=*/true, static_cast<quint16>(key.count()), key.device());
      repeat.setTimestamp(key.timestamp());
      QCoreApplication::sendEvent(watched, &repeat);
      return true;
    }
    default: break;
  }
  return false;
}

}  // namespace quillnest
