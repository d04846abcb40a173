// The app as the benchmarks watch it at work: app/main.cpp's program, QuillnestApp::main with
// nothing changed, in a binary of its own with the frame observer (frame_observer.h), which
// also writes down, from the app's one store:
//
//   entries <ns> <count>    the store's entries were assigned
//   loading <ns> <0|1>      the store's `loading` changed
//
// The shipped app has none of this. quillnest-bench-session runs it on a private X server.

#include "app/quillnest_app.h"
#include "bench/frame_observer.h"
#include "store/diary_store.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>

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

const bool watching = (setWindowShownHandler(&watchStoreOf), true);

}  // namespace
}  // namespace quillnest::bench

int main(int argc, char** argv) { return quillnest::QuillnestApp::main(argc, argv); }
