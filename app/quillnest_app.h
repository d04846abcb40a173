#pragma once
// The app object: one window showing the root screen over the one diary store of the process.
//
// The store is not made with the app: the app records how to make it, and the store comes into
// being the first time a screen reads it, when the window's content is first built; from then
// on every screen of the window finds that same store, until the process ends. The app
// refreshes the store each time it becomes active again, and does nothing else of its own.

#include "app/scene/scene_phase.h"
#include "app/scene/window_group.h"
#include "platform/desktop/desktop_activation.h"
#include "screens/framework/key_repeats.h"
#include "store/diary_store.h"

#include <QPointer>

#include <memory>
#include <vector>

class QGuiApplication;
class QQmlApplicationEngine;
class QQuickWindow;

namespace quillnest {

// The app's one name on the desktop: its desktop entry's, its icon's and its AppStream
// component's. A shell finds the entry from the window (the Wayland app_id).
inline constexpr char kAppId[] = "org.quillnest.Quillnest";

class QuillnestApp {
 public:
  // Creates the app, runs its window and returns when the event loop ends.
  static int main(int argc, char** argv);

  QuillnestApp();
  QuillnestApp(const QuillnestApp&) = delete;
  QuillnestApp& operator=(const QuillnestApp&) = delete;
  ~QuillnestApp();

  // Builds the first window's content in `engine` (the store is made there, by the first
  // screen that reads it) and attaches the activation handler to `application`. False when
  // the window could not be built.
  bool buildScene(QGuiApplication& application, QQmlApplicationEngine& engine);
  // buildScene() in two halves, for a caller with other work to do in between: the first
  // starts loading the window's QML on the engine's loading thread and returns at once; the
  // second builds the window from it. The second must follow the first before the engine goes.
  void prepareScene(QQmlApplicationEngine& engine);
  bool showScene(QGuiApplication& application);

  // The one store; null until the window's content has been built.
  DiaryStore* store() const { return store_.get(); }

  // Opens another window over the same store; null when there is no scene or it failed.
  QQuickWindow* openWindow();
  // The open windows, first opened first.
  std::vector<QQuickWindow*> windows() const;

  // The activation handler, called with every change of the scene phase after launch.
  void scenePhaseChanged(ScenePhase phase);

 private:
  int run(int argc, char** argv);
  // Another start of the app, or the launcher's "new window" action, reached this instance.
  void activated(const ActivationRequest& request);
  DiaryStore* makeStore();

  std::unique_ptr<DiaryStore> store_;
  std::unique_ptr<ScenePhaseObserver> phases_;
  std::unique_ptr<KeyRepeats> keyRepeats_;
  QPointer<WindowGroup> windows_;  // a child of the engine, gone with it
};

}  // namespace quillnest
