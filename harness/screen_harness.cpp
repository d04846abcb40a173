#include "harness/screen_harness.h"

#include "screens/framework/window_fit.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>
#include <QtTest/qtestsystem.h>
#include <QtTest/qtesttouch.h>

#include <algorithm>
#include <cstdlib>

namespace quillnest {
namespace {

bool shown(const QQuickItem* item) {
  for (; item != nullptr; item = item->parentItem()) {
    if (!item->isVisible()) return false;
  }
  return true;
}

void collect(QQuickItem* item, const QString& name, std::vector<QQuickItem*>& found) {
  if (!item->isVisible()) return;
  if (item->objectName() == name) found.push_back(item);
  for (QQuickItem* child : item->childItems()) collect(child, name, found);
}

QPoint centreOf(const QQuickItem* item) {
  return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

}  // namespace

ScreenHarness::ScreenHarness() {
  if (!app_.buildScene(*qGuiApp, engine_)) return;
  const std::vector<QQuickWindow*> opened = app_.windows();
  if (opened.empty()) return;
  window_ = opened.front();
  // The phone's size, whatever the size of the screen it is drawn for.
  window_->resize(kPhoneWindowSize);
  window_->show();
  window_->requestActivate();
}

ScreenHarness::~ScreenHarness() = default;

QQuickItem* ScreenHarness::rootView() const { return find(QStringLiteral("rootView")); }

std::vector<QQuickWindow*> ScreenHarness::windows() const { return app_.windows(); }

bool ScreenHarness::drive(QQuickWindow* window) {
  window_ = window;
  if (window_ == nullptr) return false;
  window_->requestActivate();
  return QTest::qWaitFor([this] { return QGuiApplication::focusWindow() == window_; }, 10'000);
}

// Items are reached through the visual tree (a pushed page is not a QObject child of the
// window), and the objects that are not items through their items' children.
QObject* ScreenHarness::findObject(const QString& objectName) const {
  std::vector<QQuickItem*> items;
  if (window_) items.push_back(window_->contentItem());
  while (!items.empty()) {
    QQuickItem* item = items.back();
    items.pop_back();
    if (item->objectName() == objectName) return item;
    for (QObject* child : item->children()) {
      if (child->objectName() == objectName && qobject_cast<QQuickItem*>(child) == nullptr) {
        return child;
      }
    }
    const QList<QQuickItem*> children = item->childItems();
    items.insert(items.end(), children.begin(), children.end());
  }
  return nullptr;
}

std::vector<QQuickItem*> ScreenHarness::findAll(const QString& objectName,
                                                QQuickItem* within) const {
  std::vector<QQuickItem*> found;
  if (within == nullptr && window_) within = window_->contentItem();
  if (within != nullptr && shown(within)) collect(within, objectName, found);
  return found;
}

QQuickItem* ScreenHarness::find(const QString& objectName, QQuickItem* within) const {
  const std::vector<QQuickItem*> found = findAll(objectName, within);
  return found.empty() ? nullptr : found.front();
}

bool ScreenHarness::tap(QQuickItem* item) {
  if (item == nullptr || !shown(item)) return false;
  QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, centreOf(item));
  return true;
}

void ScreenHarness::resize(QSize size) {
  window_->resize(size);
  settle();
}

void ScreenHarness::tapAt(QPointF at, Pointer pointer) {
  if (pointer == Pointer::Mouse) {
    QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    return;
  }
  drag(at, at, std::chrono::milliseconds(60), Pointer::Touch);
}

void ScreenHarness::rightClickAt(QPointF at) {
  QTest::mouseClick(window_, Qt::RightButton, Qt::NoModifier, at.toPoint());
}

void ScreenHarness::drag(QPointF from, QPointF to, std::chrono::milliseconds duration,
                         Pointer pointer) {
  const int steps = std::max(4, static_cast<int>(duration.count() / 16));
  const int stepDelay = static_cast<int>(duration.count() / steps);
  auto at = [&](int step) {
    return (from + (to - from) * (static_cast<double>(step) / steps)).toPoint();
  };
  if (pointer == Pointer::Mouse) {
    QTest::mousePress(window_, Qt::LeftButton, Qt::NoModifier, from.toPoint());
    for (int i = 1; i <= steps; ++i) QTest::mouseMove(window_, at(i), stepDelay);
    QTest::mouseRelease(window_, Qt::LeftButton, Qt::NoModifier, to.toPoint(), stepDelay);
    return;
  }
  static QPointingDevice* const touchScreen = QTest::createTouchDevice();
  QTest::touchEvent(window_, touchScreen).press(0, from.toPoint());
  for (int i = 1; i <= steps; ++i) {
    QTest::qWait(stepDelay);
    QTest::touchEvent(window_, touchScreen).move(0, at(i));
  }
  QTest::qWait(stepDelay);
  QTest::touchEvent(window_, touchScreen).release(0, to.toPoint());
}

void ScreenHarness::turnWheel(QPointF at, int notches) {
  const QPointF global = window_->mapToGlobal(at);
  for (int i = 0; i < std::abs(notches); ++i) {
    // One notch of an ordinary wheel is 120 eighths of a degree; such a wheel has no phases.
    QWheelEvent turn(at, global, QPoint(), QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    // Views reckon a wheel's speed from the times of its events.
    static const QElapsedTimer clock = [] {
      QElapsedTimer started;
      started.start();
      return started;
    }();
    turn.setTimestamp(static_cast<quint64>(clock.elapsed()) + 1);
    QGuiApplication::sendEvent(window_, &turn);
    // Notch after notch, as a hand turns it.
    QTest::qWait(30);
  }
}

void ScreenHarness::type(const QString& text) {
  for (QChar character : text) {
    QTest::sendKeyEvent(QTest::Click, window_, Qt::Key_unknown, QString(character), Qt::NoModifier);
  }
}

// Through the window system's path, so that shortcuts see the key as well.
void ScreenHarness::pressKey(int key, Qt::KeyboardModifiers modifiers) {
  // As from a window system, each event goes to the window only while it is there: a key may
  // close the window and let it go (Ctrl+W). QTest's own release would send the modifiers'
  // releases on to the window it was given, after the events that let the window go.
  const QPointer<QQuickWindow> target = window_;
  const char ascii = QTest::keyToAscii(static_cast<Qt::Key>(key));
  QTest::keyPress(target, static_cast<Qt::Key>(key), modifiers);
  if (!target) return;
  QTest::simulateEvent(target, false, key, modifiers,
                       ascii != 0 ? QString(QChar::fromLatin1(ascii)) : QString(), false);
  // The modifiers come up in the order QTest puts them down, the last one first.
  static constexpr std::pair<Qt::KeyboardModifier, Qt::Key> kModifierKeys[] = {
      {Qt::MetaModifier, Qt::Key_Meta},
      {Qt::AltModifier, Qt::Key_Alt},
      {Qt::ControlModifier, Qt::Key_Control},
      {Qt::ShiftModifier, Qt::Key_Shift}};
  Qt::KeyboardModifiers held = modifiers;
  for (const auto& [modifier, modifierKey] : kModifierKeys) {
    if (!(modifiers & modifier)) continue;
    if (!target) return;
    QTest::simulateEvent(target, false, modifierKey, held, QString(), false);
    held &= ~modifier;
  }
}

bool ScreenHarness::spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  if (done()) return true;
  const QDeadlineTimer deadline(limit);
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done() || deadline.hasExpired()) loop.quit();
  });
  poll.start();
  loop.exec();
  return done();
}

namespace {

// Every object of the scene below `item`: the visual tree (a pushed page or a delegate is not a
// QObject child of what shows it) and each item's other objects (transitions, behaviours,
// animations).
void collectObjects(QQuickItem* item, std::vector<QObject*>& found) {
  found.push_back(item);
  std::vector<QObject*> others(item->children().begin(), item->children().end());
  while (!others.empty()) {
    QObject* object = others.back();
    others.pop_back();
    if (qobject_cast<QQuickItem*>(object) != nullptr) continue;
    found.push_back(object);
    for (QObject* child : object->children()) others.push_back(child);
  }
  for (QQuickItem* child : item->childItems()) collectObjects(child, found);
}

std::vector<QQuickWindow*> shownWindows() {
  std::vector<QQuickWindow*> windows;
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    auto* quick = qobject_cast<QQuickWindow*>(window);
    if (quick != nullptr && quick->isExposed()) windows.push_back(quick);
  }
  return windows;
}

bool inheritsClass(const QObject* object, const char* name) {
  for (const QMetaObject* type = object->metaObject(); type != nullptr; type = type->superClass()) {
    if (qstrcmp(type->className(), name) == 0) return true;
  }
  return false;
}

bool onTheMove(QObject* object) {
  const auto is = [object](const char* name) { return inheritsClass(object, name); };
  if (is("QQuickStackView")) return object->property("busy").toBool();
  if (is("QQuickFlickable")) return object->property("moving").toBool();
  if (is("QQuickTransition")) return object->property("running").toBool();
  // Endless animations (a spinner's) never end: the scene is still with them turning.
  if (is("QQuickAbstractAnimation")) {
    return object->property("running").toBool() && object->property("loops").toInt() >= 0;
  }
  // A behaviour animates its property towards the value last written to it.
  if (is("QQuickBehavior")) {
    const QVariant target = object->property("targetValue");
    const auto property = object->property("targetProperty").value<QQmlProperty>();
    return target.isValid() && property.isValid() && property.read() != target;
  }
  return false;
}

// Has each shown window draw a frame, polished, laid out and painted as it now stands; false
// when one has not within `limitMs`.
bool drawFrame(int limitMs) {
  std::vector<QPointer<QQuickWindow>> windows;
  std::vector<char> drawn;
  std::vector<QMetaObject::Connection> connections;
  for (QQuickWindow* window : shownWindows()) {
    const std::size_t index = windows.size();
    windows.emplace_back(window);
    drawn.push_back(0);
    connections.push_back(QObject::connect(window, &QQuickWindow::frameSwapped, window,
                                           [&drawn, index] { drawn[index] = 1; }));
    window->update();
  }
  const bool all = QTest::qWaitFor(
      [&] {
        for (std::size_t i = 0; i < windows.size(); ++i) {
          if (windows[i] && !drawn[i]) return false;
        }
        return true;
      },
      limitMs);
  for (const QMetaObject::Connection& connection : connections) QObject::disconnect(connection);
  return all;
}

}  // namespace

QString ScreenHarness::moving() {
  for (QQuickWindow* window : shownWindows()) {
    std::vector<QObject*> objects;
    collectObjects(window->contentItem(), objects);
    for (QObject* object : objects) {
      if (!onTheMove(object)) continue;
      QString what = QString::fromLatin1(object->metaObject()->className());
      if (!object->objectName().isEmpty()) what += QLatin1Char(' ') + object->objectName();
      if (const auto property = object->property("targetProperty").value<QQmlProperty>();
          property.isValid()) {
        what += QStringLiteral(" on %1 of %2 (%3, towards %4)")
                    .arg(property.name(),
                         QString::fromLatin1(property.object()->metaObject()->className()),
                         property.read().toString(), object->property("targetValue").toString());
      }
      return what;
    }
  }
  return {};
}

bool ScreenHarness::settle() {
  const QDeadlineTimer deadline(std::chrono::seconds(30));
  const auto remaining = [&] {
    return static_cast<int>(std::max<qint64>(1, deadline.remainingTime()));
  };
  // Two frames once still: the first lays out what came (a list's new rows), the second what
  // that layout moved in turn (a header that grew with them).
  for (int frame = 0; frame < 2; ++frame) {
    if (!QTest::qWaitFor(still, remaining()) || !drawFrame(remaining())) return false;
  }
  return true;
}

QImage ScreenHarness::grab() { return window_ ? window_->grabWindow() : QImage(); }

}  // namespace quillnest
