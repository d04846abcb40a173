#include "app/quillnest_app.h"

#include "app/command_line.h"
#include "platform/appearance/appearance.h"
#include "platform/desktop/desktop_appearance.h"
#include "platform/memory/allocation_policy.h"
#include "platform/settings/user_defaults.h"
#include "screens/diary_store_registration.h"
#include "screens/framework/app_look.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

// The scene, the screens and their framework live in static QML modules; every program with
// the app object imports them.
Q_IMPORT_QML_PLUGIN(Quillnest_ScenePlugin)
Q_IMPORT_QML_PLUGIN(QuillnestPlugin)
Q_IMPORT_QML_PLUGIN(Quillnest_FrameworkPlugin)

namespace quillnest {

int QuillnestApp::main(int argc, char** argv) {
  // Before the window system: a terminal without a display gets its answer too.
  if (const std::optional<int> answered = answerOption(argc, argv)) return *answered;
  // First, before any thread or feed: every large block is then treated alike.
  useAllocationPolicy();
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
  prepareScene(engine);
  return showScene(application);
}

void QuillnestApp::prepareScene(QQmlApplicationEngine& engine) {
  addScreensImportPath(engine);
  keyRepeats_ = std::make_unique<KeyRepeats>();
  provideDiaryStore(engine, [this] { return makeStore(); });
  windows_ =
      new WindowGroup(engine, QUrl(QStringLiteral("qrc:/Quillnest/Scene/QuillnestWindow.qml")));
  windows_->prepareWindow();
}

bool QuillnestApp::showScene(QGuiApplication& application) {
  if (windows_ == nullptr || windows_->openWindow() == nullptr) return false;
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

void QuillnestApp::activated(const ActivationRequest& request) {
  // The compositor gives the new window the focus for the launcher's token, which Qt's Wayland
  // shell reads from the environment when a window asks to be activated.
  if (!request.activationToken.isEmpty()) {
    qputenv("XDG_ACTIVATION_TOKEN", request.activationToken.toUtf8());
  }
  if (QQuickWindow* window = openWindow()) window->requestActivate();
}

int QuillnestApp::run(int argc, char** argv) {
  // Read before Qt takes the launcher's variables for itself.
  const ActivationRequest launch = ActivationRequest::fromEnvironment();
  QGuiApplication application(argc, argv);
  application.setOrganizationName(QString::fromUtf16(kAppName));
  application.setApplicationName(QString::fromUtf16(kAppName));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));

  // The window's QML loads on the engine's own thread while this one settles the instance,
  // the icon, the look and the appearance: the first window then waits only for what is left.
  QQmlApplicationEngine engine;
  prepareScene(engine);

  // One instance per desktop session keeps every window over the one store: a second start
  // hands its launch to the first and ends here.
  DesktopActivation instance(QDBusConnection::sessionBus(), QString::fromLatin1(kAppId),
                             [this](const ActivationRequest& request) { activated(request); });
  if (instance.claim(launch) == DesktopActivation::Outcome::Forwarded) {
    delete windows_.data();  // and the load with it, while the engine is still there
    return 0;
  }

  QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(kAppId)));
  const AppLook look(application);
  const DesktopAppearance desktop(Appearance::shared(), QDBusConnection::sessionBus());

  if (!showScene(application)) return 1;
  const int status = application.exec();
  phases_.reset();
  return status;
}

}  // namespace quillnest
