#pragma once
// The app's group of windows: every window shows the same content, its own root screen, and
// all of them live in one QML engine, so every one reads the one store that the engine hands
// out. The group opens another window on request (the desktop's "new window" key, a second
// start of the app) and lets go of a window once it is closed; when the last one closes, the
// application quits, as Qt does.

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

class QQmlApplicationEngine;
class QQmlComponent;

namespace quillnest {

class WindowGroup : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The app makes its window group.")

 public:
  // Windows are made from `window`, a QML file whose root is a Window with a required
  // property `windowGroup`, which is given this group. The group is a child of `engine`.
  WindowGroup(QQmlApplicationEngine& engine, QUrl window);

  ~WindowGroup() override;

  // Starts loading the window's QML on the engine's loading thread and returns at once, so
  // that this thread can do other work meanwhile; the next openWindow() waits for what is left
  // of the load. Once this is called, the group must open a window, or be deleted, before the
  // engine goes.
  void prepareWindow();
  // Opens one more window; null when it could not be built.
  Q_INVOKABLE QQuickWindow* openWindow();
  // The open windows, in the order they were opened.
  std::vector<QQuickWindow*> windows() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void closed(QQuickWindow* window);

  QQmlApplicationEngine& engine_;
  QUrl url_;
  std::unique_ptr<QQmlComponent> preparing_;  // the window's QML loading, until a window opens
  std::vector<QPointer<QQuickWindow>> windows_;
};

}  // namespace quillnest
