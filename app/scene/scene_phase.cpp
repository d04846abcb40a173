/*
 * Maps Qt's application states to phases, drops repeats and launch changes, and hands the rest to
 * the handler, through which the app reaches refreshOnActivation() and starts a store refresh.
 */
#include "app/scene/scene_phase.h"

#include <QGuiApplication>

#include <utility>

namespace quillnest {

ScenePhase scenePhaseFor(Qt::ApplicationState state) {
  switch (state) {
    case Qt::ApplicationActive: return ScenePhase::Active;
    case Qt::ApplicationInactive: return ScenePhase::Inactive;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended: return ScenePhase::Background;
  }
  return ScenePhase::Background;
}

ScenePhaseObserver::ScenePhaseObserver(QGuiApplication& app, Handler handler, QObject* parent)
    : ScenePhaseObserver(scenePhaseFor(app.applicationState()), std::move(handler), parent) {
  connect(&app, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) { applicationStateChanged(state); });
}

ScenePhaseObserver::ScenePhaseObserver(ScenePhase initial, Handler handler, QObject* parent)
    : QObject(parent),
      handler_(std::move(handler)),
      phase_(initial),
      launched_(initial == ScenePhase::Active) {}

void ScenePhaseObserver::applicationStateChanged(Qt::ApplicationState state) {
  phaseChanged(scenePhaseFor(state));
}

void ScenePhaseObserver::phaseChanged(ScenePhase phase) {
  // Hidden followed by Suspended is Background twice, so the second report stops here.
  if (phase == phase_) return;
  phase_ = phase;
  // Starting from Inactive, the first Active only sets launched_; a later Inactive and the next
  // Active both reach the handler. Starting from Active, the first change already does.
  if (!launched_) {
    launched_ = phase == ScenePhase::Active;
    return;
  }
  if (handler_) handler_(phase);
}

void refreshOnActivation(DiaryStore& store, ScenePhase phase) {
  if (phase != ScenePhase::Active) return;
  store.startRefresh();
}

}  // namespace quillnest
