/*
 * Listens to the application's events through a filter on the application object and keeps one
 * flag, signalled only when input switches between keyboard and pointer.
 */
#include "screens/framework/input_modality.h"

#include <QCoreApplication>
#include <QEvent>

namespace quillnest {

InputModality::InputModality(QObject* parent) : QObject(parent) {
  if (QCoreApplication* application = QCoreApplication::instance()) {
    application->installEventFilter(this);
  }
}

bool InputModality::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: setKeyboard(true); break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TabletPress: setKeyboard(false); break;
    default: break;
  }
  // The base filter returns false, so the event still reaches its receiver.
  return QObject::eventFilter(watched, event);
}

void InputModality::setKeyboard(bool keyboard) {
  if (keyboard == keyboard_) return;
  keyboard_ = keyboard;
  emit keyboardChanged();
}

}  // namespace quillnest
