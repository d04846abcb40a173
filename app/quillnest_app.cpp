#include "app/quillnest_app.h"

#include "platform/appearance.h"
#include "platform/desktop_appearance.h"
#include "platform/user_defaults.h"
#include "screens/app_look.h"
#include "screens/diary_store_registration.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

// The screens live in a static QML module; every program with the app object imports it.
Q_IMPORT_QML_PLUGIN(QuillnestPlugin)

namespace quillnest {

int QuillnestApp::main(int argc, char** argv) {
  QuillnestApp app;
  return app.run(argc, argv);
}

QuillnestApp::QuillnestApp() = default;
QuillnestApp::~QuillnestApp() = default;

DiaryStore* QuillnestApp::makeStore() {
  if (!store_) store_ = std::make_unique<DiaryStore>();
  return store_.get();
}

bool QuillnestApp::buildScene(QGuiApplication& application, QQmlApplicationEngine& engine) {
  addScreensImportPath(engine);
  provideDiaryStore(engine, [this] { return makeStore(); });
  windows_ = new WindowGroup(engine, QUrl(QStringLiteral("qrc:/Quillnest/QuillnestWindow.qml")));
  if (windows_->openWindow() == nullptr) return false;
  phases_ = std::make_unique<ScenePhaseObserver>(
      application, [this](ScenePhase phase) { scenePhaseChanged(phase); });
  return true;
}

QQuickWindow* QuillnestApp::openWindow() { return windows_ ? windows_->openWindow() : nullptr; }

std::vector<QQuickWindow*> QuillnestApp::windows() const {
  return windows_ ? windows_->windows() : std::vector<QQuickWindow*>{};
}

void QuillnestApp::scenePhaseChanged(ScenePhase phase) {
  // Phases change only for a built scene, whose content has made the store.
  if (store_) refreshOnActivation(*store_, phase);
}

int QuillnestApp::run(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  application.setOrganizationName(QString::fromUtf16(kAppName));
  application.setApplicationName(QString::fromUtf16(kAppName));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
  QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(kAppId)));
  const AppLook look(application);
  const DesktopAppearance desktop(Appearance::shared(), QDBusConnection::sessionBus());

  QQmlApplicationEngine engine;
  if (!buildScene(application, engine)) return 1;
  const int status = application.exec();
  phases_.reset();
  return status;
}

}  // namespace quillnest
