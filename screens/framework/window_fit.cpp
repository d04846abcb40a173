#include "screens/framework/window_fit.h"

#include <QEvent>
#include <QGuiApplication>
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
  const double scale = std::min(double(room.width()) / kPhoneWindowSize.width(),
                                double(room.height()) / kPhoneWindowSize.height());
  QSize fitted(int(std::floor(kPhoneWindowSize.width() * scale)),
               int(std::floor(kPhoneWindowSize.height() * scale)));
  fitted.setWidth(std::max(fitted.width(), std::min(kNarrowestPhoneWidth, room.width())));
  return fitted.expandedTo(QSize(1, 1)).boundedTo(room);
}

QPoint placeApart(QPoint placed, QSize size, const std::vector<QPoint>& others, QRect available) {
  constexpr QPoint kStep(32, 32);
  // A step down and along, as far as the screen has room in each direction; where it has none
  // in either, back to its top left corner.
  const auto stepOn = [&](QPoint at) {
    if (available.isEmpty()) return at + kStep;
    const QPoint last(std::max(available.left(), available.right() + 1 - size.width()),
                      std::max(available.top(), available.bottom() + 1 - size.height()));
    const QPoint moved(std::min(at.x() + kStep.x(), last.x()),
                       std::min(at.y() + kStep.y(), last.y()));
    return moved == at ? available.topLeft() : moved;
  };
  QPoint at = placed;
  // Each step finds a free place or passes one of the others: the walk ends either way.
  for (std::size_t step = 0; step <= others.size(); ++step) {
    if (std::find(others.begin(), others.end(), at) == others.end()) return at;
    at = stepOn(at);
  }
  return placed;
}

QMargins expectedFrame(const QWindow* window) {
  for (const QWindow* other : QGuiApplication::topLevelWindows()) {
    if (other != window && other->isVisible() && !other->frameMargins().isNull()) {
      return other->frameMargins();
    }
  }
  // Of the desktops' window managers, a title bar at its tallest and a thin border.
  return {4, 40, 4, 4};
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
    keepApart();
  }
  return false;
}

void WindowFit::fit() {
  QScreen* screen = window_->screen();
  const QRect available = screen ? screen->availableGeometry() : QRect();
  // Until the window is shown, the window manager has not told its frame.
  const QMargins frame = window_->isVisible() ? window_->frameMargins() : expectedFrame(window_);
  given_ = fittedWindowSize(available.size(), frame);
  if (window_->size() != given_) window_->resize(given_);
  if (!window_->isVisible() || available.isEmpty()) return;
  // Where the window manager put a frame too big for the screen, bring it back in.
  const QRect outside(window_->framePosition(), given_.grownBy(frame));
  if (!available.contains(outside)) {
    window_->setFramePosition(
        QPoint(std::clamp(outside.x(), available.left(),
                          std::max(available.left(), available.right() + 1 - outside.width())),
               std::clamp(outside.y(), available.top(),
                          std::max(available.top(), available.bottom() + 1 - outside.height()))));
  }
}

void WindowFit::keepApart() {
  // A Wayland client has no say in where its windows go.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
  std::vector<QPoint> others;
  for (const QWindow* other : QGuiApplication::topLevelWindows()) {
    if (other != window_ && other->isVisible()) others.push_back(other->framePosition());
  }
  QScreen* screen = window_->screen();
  const QRect available = screen ? screen->availableGeometry() : QRect();
  const QPoint placed = window_->framePosition();
  const QPoint apart = placeApart(placed, window_->frameGeometry().size(), others, available);
  if (apart != placed) window_->setFramePosition(apart);
}

}  // namespace quillnest
