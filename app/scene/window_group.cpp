#include "app/scene/window_group.h"

#include <QEvent>
#include <QJSEngine>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QTimer>

#include <utility>

namespace quillnest {

WindowGroup::WindowGroup(QQmlApplicationEngine& engine, QUrl window)
    : QObject(&engine), engine_(engine), url_(std::move(window)) {
  engine_.setInitialProperties({{QStringLiteral("windowGroup"), QVariant::fromValue(this)}});
}

WindowGroup::~WindowGroup() = default;

void WindowGroup::prepareWindow() {
  if (!preparing_) {
    preparing_ = std::make_unique<QQmlComponent>(&engine_, url_, QQmlComponent::Asynchronous);
  }
}

QQuickWindow* WindowGroup::openWindow() {
  QObject* newest = engine_.rootObjects().isEmpty() ? nullptr : engine_.rootObjects().last();
  // Loading a file that is still loading waits for that load rather than starting another.
  engine_.load(url_);
  preparing_.reset();
  const QList<QObject*> roots = engine_.rootObjects();
  if (roots.isEmpty() || roots.last() == newest) return nullptr;
  auto* window = qobject_cast<QQuickWindow*>(roots.last());
  if (window == nullptr) {
    roots.last()->deleteLater();
    return nullptr;
  }
  // The group decides when a window goes, not the JavaScript collector (a window handed back
  // to QML would otherwise become its to collect).
  QJSEngine::setObjectOwnership(window, QJSEngine::CppOwnership);
  window->installEventFilter(this);
  windows_.emplace_back(window);
  return window;
}

std::vector<QQuickWindow*> WindowGroup::windows() const {
  std::vector<QQuickWindow*> open;
  for (const QPointer<QQuickWindow>& window : windows_) {
    if (window) open.push_back(window);
  }
  return open;
}

bool WindowGroup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Close) {
    if (auto* window = qobject_cast<QQuickWindow*>(watched)) closed(window);
  }
  return false;
}

// A closed window is only hidden by Qt; its screens would stay, invisible, for the life of the
// process. It goes once the close has gone through (a handler may still refuse it).
void WindowGroup::closed(QQuickWindow* window) {
  QTimer::singleShot(0, window, [this, window] {
    if (window->isVisible()) return;
    std::erase_if(windows_, [window](const QPointer<QQuickWindow>& open) {
      return open.isNull() || open == window;
    });
    window->deleteLater();
  });
}

}  // namespace quillnest
