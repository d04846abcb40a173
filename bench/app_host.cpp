// The app as the benchmarks watch it at work: app/main.cpp's program, QuillnestApp::main with
// nothing changed, in a binary of its own with the frame observer (frame_observer.h), which
// also writes down, from the app's one store:
//
//   entries <ns> <count>    the store's entries were assigned
//   loading <ns> <0|1>      the store's `loading` changed
//   held <ns> <length ns>   the main thread went back to wait in its event loop after a span of
//                           work of a millisecond or more, which began <length> before
//
// A span of work runs from the first event that the main thread handles after its event loop
// went to wait, to the next time it goes to wait (the dispatcher's aboutToBlock()). Qt's glib
// dispatcher, which the app runs on here, signals only the going to wait: its awake() comes
// only from calls that do not wait. Everything the main thread does comes to it as an event
// (posted events, timers, input, the window's update requests, socket notifiers), so the first
// one after the wait marks the waking, within microseconds.
//
// The shipped app has none of this. quillnest-bench-session runs it on a private X server.

#include "app/quillnest_app.h"
#include "bench/frame_observer.h"
#include "store/diary_store.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>

#include <time.h>

namespace quillnest::bench {
namespace {

QPointer<DiaryStore> watchedStore;

// The store is there once a window's content is, at its first frame at the latest; it is
// looked up then, after the frame, so that the lookup never makes it earlier than the app does.
void watchStoreOf(QQuickWindow* window) {
  QObject::connect(
      window, &QQuickWindow::frameSwapped, window,
      [window] {
        if (watchedStore) return;
        QQmlEngine* engine = qmlEngine(window);
        const int type = qmlTypeId("Quillnest", 1, 0, "DiaryStore");
        if (engine == nullptr || type < 0) return;
        DiaryStore* store = engine->singletonInstance<DiaryStore*>(type);
        if (store == nullptr) return;
        watchedStore = store;
        QObject::connect(store, &DiaryStore::entriesChanged, store, [store] {
          noteEvent("entries", static_cast<long long>(store->entries().size()));
        });
        QObject::connect(store, &DiaryStore::loadingChanged, store,
                         [store] { noteEvent("loading", store->loading() ? 1 : 0); });
        if (store->loading()) noteEvent("loading", 1);
      },
      Qt::QueuedConnection);
}

long long monotonicNow() {
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

// Writes down the main thread's spans of work (see the top of this file).
class HoldWatcher : public QObject {
 public:
  explicit HoldWatcher(QObject* parent) : QObject(parent) {
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     this, &HoldWatcher::goingToWait, Qt::DirectConnection);
  }

 protected:
  // An application's event filter sees the events of the objects of the main thread.
  bool eventFilter(QObject*, QEvent*) override {
    if (waiting_) {
      waiting_ = false;
      wokeAt_ = monotonicNow();
    }
    return false;
  }

 private:
  void goingToWait() {
    if (!waiting_) {
      const long long held = monotonicNow() - wokeAt_;
      if (held >= 1000000) noteEvent("held", held);
    }
    waiting_ = true;
  }

  bool waiting_ = true;
  long long wokeAt_ = 0;
};

// Watching starts with the first window, before its first frame; the main thread's event
// dispatcher is there by then.
void watchStoreAndHoldsOf(QQuickWindow* window) {
  static bool watchingHolds = false;
  if (!watchingHolds) {
    watchingHolds = true;
    QCoreApplication::instance()->installEventFilter(new HoldWatcher(QCoreApplication::instance()));
  }
  watchStoreOf(window);
}

const bool watching = (setWindowShownHandler(&watchStoreAndHoldsOf), true);

}  // namespace
}  // namespace quillnest::bench

int main(int argc, char** argv) { return quillnest::QuillnestApp::main(argc, argv); }
