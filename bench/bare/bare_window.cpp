// The least a Qt Quick program does to show a window: the yardstick for the app's cold start.
// Its QML is a static module compiled ahead of time and imported as the app imports its own
// (qt_add_qml_module with the same options, Q_IMPORT_QML_PLUGIN, "qrc:/" on the import path),
// and its binary is its own, so that it loads what such a program loads and no more. The frame
// observer (frame_observer.h) writes down its first frame.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuillnestBarePlugin)

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  QQmlApplicationEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  engine.load(QUrl(QStringLiteral("qrc:/QuillnestBare/BareWindow.qml")));
  if (engine.rootObjects().isEmpty()) return 1;
  return application.exec();
}
