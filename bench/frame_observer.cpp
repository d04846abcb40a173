#include "bench/frame_observer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QQuickWindow>
#include <QSet>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace quillnest::bench {
namespace {

int eventsFile = -1;
void (*windowShown)(QQuickWindow*) = nullptr;

long long now() {
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

class Observer : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
        if (auto* window = qobject_cast<QQuickWindow*>(watched)) watch(window);
        break;
      case QEvent::MouseButtonRelease:
        if (qobject_cast<QQuickWindow*>(watched)) noteEvent("release");
        break;
      case QEvent::KeyPress:
        if (qobject_cast<QQuickWindow*>(watched)) noteEvent("key");
        break;
      default: break;
    }
    return false;
  }

 private:
  void watch(QQuickWindow* window) {
    if (windows_.contains(window)) return;
    windows_.insert(window);
    // Direct: with the threaded render loop the signal comes from the render thread, at the
    // swap itself.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [] { noteEvent("frame"); },
        Qt::DirectConnection);
    if (windowShown) windowShown(window);
  }

  QSet<QQuickWindow*> windows_;
};

// Runs as the application object is made, before the program builds any window.
void startObserving() {
  const QByteArray path = qgetenv("QUILLNEST_BENCH_EVENTS");
  if (path.isEmpty()) return;
  eventsFile = open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (eventsFile < 0) return;
  QCoreApplication::instance()->installEventFilter(new Observer(QCoreApplication::instance()));
}

Q_COREAPP_STARTUP_FUNCTION(startObserving)

}  // namespace

void noteEvent(const char* what, long long value) {
  if (eventsFile < 0) return;
  // One line in one write: an appended write of a few bytes is never interleaved with another.
  char line[96];
  const int length = value < 0
                         ? std::snprintf(line, sizeof line, "%s %lld\n", what, now())
                         : std::snprintf(line, sizeof line, "%s %lld %lld\n", what, now(), value);
  if (length > 0) (void)!write(eventsFile, line, static_cast<size_t>(length));
}

void setWindowShownHandler(void (*handler)(QQuickWindow*)) { windowShown = handler; }

}  // namespace quillnest::bench
