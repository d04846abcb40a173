#pragma once
// The app's scene phase (active, inactive, background) over Qt's application state, and the
// observer that reports each change of it.
//
// The observer calls its handler with the new phase each time the phase changes, never for
// the value present when the window is first shown. On a desktop the window manager activates
// a new window a moment after mapping it; that first activation belongs to the launch, not to
// a return to the app, so every change up to and including the first active phase only sets
// the starting value.

#include "store/diary_store.h"

#include <QObject>

#include <functional>

class QGuiApplication;

namespace quillnest {

enum class ScenePhase { Active, Inactive, Background };

ScenePhase scenePhaseFor(Qt::ApplicationState state);

class ScenePhaseObserver : public QObject {
 public:
  using Handler = std::function<void(ScenePhase)>;

  // Starts from the application's current state.
  ScenePhaseObserver(QGuiApplication& app, Handler handler, QObject* parent = nullptr);
  // Starts from `initial` and watches nothing by itself: its owner reports the states.
  ScenePhaseObserver(ScenePhase initial, Handler handler, QObject* parent = nullptr);

  // What the application reports; the handler runs when this is a change after launch.
  void applicationStateChanged(Qt::ApplicationState state);
  void phaseChanged(ScenePhase phase);

 private:
  Handler handler_;
  ScenePhase phase_;
  bool launched_;
};

// The app's activation handler: a change to active starts one refresh as an unstructured task
// whose handle is dropped (it is never cancelled); the other phases do nothing.
void refreshOnActivation(DiaryStore& store, ScenePhase phase);

}  // namespace quillnest
