#pragma once
// The app's window, built exactly as the app builds it, for programs that drive it without a
// person: the screen tests and the screenshot tool. Taps, drags and keys go in as the window
// system would deliver them; items are found by their objectName.
//
// Needs a QGuiApplication with the app's look applied (an AppLook) before it is made.

#include "app/quillnest_app.h"

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QSize>
#include <QString>

#include <chrono>
#include <functional>
#include <vector>

class QQuickItem;
class QQuickWindow;

namespace quillnest {

class ScreenHarness {
 public:
  ScreenHarness();
  ~ScreenHarness();
  ScreenHarness(const ScreenHarness&) = delete;
  ScreenHarness& operator=(const ScreenHarness&) = delete;

  bool built() const { return window_ != nullptr; }
  QuillnestApp& app() { return app_; }
  DiaryStore& store() { return *app_.store(); }
  // The window that the calls below act on: the first one, until drive() picks another.
  QQuickWindow& window() const { return *window_; }
  // Whether that window is still shown: false once it was closed (and let go).
  bool windowShown() const { return window_ && window_->isVisible(); }
  QQuickItem* rootView() const;

  // The app's open windows, in the order they were opened.
  std::vector<QQuickWindow*> windows() const;
  // Acts on `window` from now on, which is activated as a click on it would; false when it
  // did not become the active window.
  bool drive(QQuickWindow* window);

  // Items named `objectName` that are shown (they and all their ancestors visible), in the
  // window's depth-first order; below `within` only, when given.
  std::vector<QQuickItem*> findAll(const QString& objectName, QQuickItem* within = nullptr) const;
  // The first of them, or null.
  QQuickItem* find(const QString& objectName, QQuickItem* within = nullptr) const;
  // An object of the window, shown or not and item or not, named `objectName`; or null.
  QObject* findObject(const QString& objectName) const;

  // Resizes the window as its user would, and lets the screens lay out again.
  void resize(QSize size);

  enum class Pointer { Mouse, Touch };
  // A click (press and release) at the middle of `item`; false when it is not shown.
  bool tap(QQuickItem* item);
  // A click, or a finger's tap, at `at` in window points.
  void tapAt(QPointF at, Pointer pointer = Pointer::Mouse);
  // A click of the right mouse button at `at`.
  void rightClickAt(QPointF at);
  // A press at `from`, a steady move to `to` over `duration` and a release, in window points:
  // with the mouse, or with one finger on a touch screen.
  void drag(QPointF from, QPointF to, std::chrono::milliseconds duration,
            Pointer pointer = Pointer::Mouse);
  // A mouse wheel turned by `notches` clicks at `at`: positive away from the user (scrolling
  // up), negative towards the user.
  void turnWheel(QPointF at, int notches);
  // Key presses with their text, as typing them gives, to the item that has the focus.
  void type(const QString& text);
  void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

  // Processes events until `done()` holds or `limit` passes; returns whether it held. Tests
  // wait with QTest::qWaitFor; this is for programs that time frames: its loop handles each
  // event as it comes, where qWaitFor sleeps up to 10 ms between its turns.
  static bool spinUntil(const std::function<bool()>& done,
                        std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Whether nothing in the app's windows is on the move: no page being pushed or popped, no
  // sheet coming or going, no list scrolling, no animation or behaviour running (but endless
  // ones, a spinner's).
  static bool still() { return moving().isEmpty(); }
  // What keeps them from being still, for a test's failure message: the first object found on
  // the move; empty when they are still.
  static QString moving();
  // Processes events until the windows are still, then until each shown window has drawn two
  // frames after that, so that its items are laid out and its picture is the still one. False
  // when they were not within 30 s, which only a failing test waits out. It waits for what is
  // already moving: after an input, wait for the change it makes first.
  static bool settle();

  QImage grab();

 private:
  QuillnestApp app_;
  QQmlApplicationEngine engine_;
  QPointer<QQuickWindow> window_;
};

}  // namespace quillnest
