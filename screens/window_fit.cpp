/*
 * Works out the size a window opens at and applies it in up to two passes. setWindow runs the
 * first at once and then watches the window's events; the first exposure ends the watch and runs
 * the second, provided the size is still the one in `given_`. A resize made in between is thereby
 * kept.
 */
#include "screens/window_fit.h"

#include <QEvent>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace quillnest {

QSize fittedWindowSize(QSize available, QMargins frame) {
  if (available.isEmpty()) return kPhoneWindowSize;
  const QSize room = available.shrunkBy(frame).expandedTo(QSize(1, 1));
  if (room.width() >= kPhoneWindowSize.width() && room.height() >= kPhoneWindowSize.height()) {
    return kPhoneWindowSize;
  }
  // A room of 800 by 600 gives the scale 600/844, hence a width of 277, which is then widened to
  // 320.
  const double scale = std::min(double(room.width()) / kPhoneWindowSize.width(),
                                double(room.height()) / kPhoneWindowSize.height());
  QSize fitted(int(std::floor(kPhoneWindowSize.width() * scale)),
               int(std::floor(kPhoneWindowSize.height() * scale)));
  fitted.setWidth(std::max(fitted.width(), std::min(kNarrowestPhoneWidth, room.width())));
  return fitted.expandedTo(QSize(1, 1)).boundedTo(room);
}

WindowFit::WindowFit(QObject* parent) : QObject(parent) {}

void WindowFit::setWindow(QWindow* window) {
  if (window == window_) return;
  if (window_) window_->removeEventFilter(this);
  window_ = window;
  if (window_) {
    fit();
    window_->installEventFilter(this);
  }
  emit windowChanged();
}

bool WindowFit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
    window_->removeEventFilter(this);
    if (window_->size() == given_) fit();
  }
  return false;
}

void WindowFit::fit() {
  QScreen* screen = window_->screen();
  const QRect available = screen ? screen->availableGeometry() : QRect();
  const QMargins frame = window_->frameMargins();
  given_ = fittedWindowSize(available.size(), frame);
  if (window_->size() != given_) window_->resize(given_);
  if (!window_->isVisible() || available.isEmpty()) return;
  // Where the window manager put a frame too big for the screen, bring it back in.
  const QRect outside(window_->framePosition(), given_.grownBy(frame));
  if (!available.contains(outside)) {
    // QRect's right() and bottom() lie one short of the edge, hence the + 1. The max keeps clamp's
    // upper bound from falling below its lower one, so a frame wider than the area starts at its
    // left edge.
    window_->setFramePosition(
        QPoint(std::clamp(outside.x(), available.left(),
                          std::max(available.left(), available.right() + 1 - outside.width())),
               std::clamp(outside.y(), available.top(),
                          std::max(available.top(), available.bottom() + 1 - outside.height()))));
  }
}

}  // namespace quillnest
