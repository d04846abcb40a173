/*
 * Renders QAccessible trees and events as lines of text that tests can compare. One depth-first
 * walk over the visible children of a root serves both the reading, which keeps the objects a
 * reader stops at, and the search, which puts a predicate to them; the root itself is not visited.
 * The event recorder shares the same line format, but its handler is a plain function, so the
 * events live in one vector for the whole process. Constructing a recorder empties that vector, so
 * read or copy the events of one before making the next.
 */
#include "tests/screens_offscreen/accessible_reading.h"

#include "screens/framework/reader_events.h"

#include <QAccessible>
#include <QMetaEnum>
#include <QWindow>

namespace quillnest::testing {
namespace {

// `valueToKey` gives null for a value the enum has no name for; the number then stands in, so that
// each line still starts with a role.
QString roleName(QAccessible::Role role) {
  const char* key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
  return key ? QString::fromLatin1(key) : QString::number(role);
}

// Roles of objects that only hold others: a reader goes through them without a stop.
bool onlyGroups(QAccessible::Role role) {
  return role == QAccessible::Client || role == QAccessible::Pane ||
         role == QAccessible::LayeredPane || role == QAccessible::Window ||
         role == QAccessible::NoRole;
}

// A name outweighs the role: a Pane without one is passed through, while a Pane named "Entries"
// gets a line of its own.
bool stopsAt(QAccessibleInterface* object) {
  return !onlyGroups(object->role()) || !object->text(QAccessible::Name).isEmpty();
}

void walk(QAccessibleInterface* object, const std::function<bool(QAccessibleInterface*)>& visit) {
  for (int i = 0; i < object->childCount(); ++i) {
    QAccessibleInterface* child = object->child(i);
    // Skipping the child here skips its whole subtree too, so an object below an invisible one is
    // left out whatever its own state says.
    if (child == nullptr || child->state().invisible) continue;
    if (!visit(child)) return;
    walk(child, visit);
  }
}

// Qt takes one plain function as its update handler; it writes here while a recorder lives.
std::vector<AccessibilityEvents::Event> recorded;

void record(QAccessibleEvent* event) {
  // What the app hands its readers: the app's own handler, which this one stands in for, keeps
  // some events from them.
  if (!readersHear(event)) return;
  QAccessibleInterface* object = event->accessibleInterface();
  // The line is built now, while the event is being delivered: the object may change or be
  // destroyed before a test looks at it.
  recorded.push_back({event->type(), object ? describe(object) : QString()});
}

}  // namespace

// Empty parts leave no trace in the line: a disabled button named Save with no description gives
// `Button "Save" [disabled]`.
QString describe(QAccessibleInterface* object) {
  QString line = roleName(object->role());
  const QString name = object->text(QAccessible::Name);
  if (!name.isEmpty()) line += QStringLiteral(" \"") + name + u'"';
  const QString description = object->text(QAccessible::Description);
  if (!description.isEmpty()) line += QStringLiteral(" (") + description + u')';
  const QAccessible::State state = object->state();
  QStringList states;
  if (state.disabled) states.append(QStringLiteral("disabled"));
  if (state.busy) states.append(QStringLiteral("busy"));
  if (state.editable) states.append(QStringLiteral("editable"));
  if (state.focused) states.append(QStringLiteral("focused"));
  if (!states.isEmpty()) line += QStringLiteral(" [") + states.join(u' ') + u']';
  // An empty field still gets its value part, ` = ""`, so a test can tell it from an object that
  // has no value part at all.
  if (object->role() == QAccessible::EditableText) {
    line += QStringLiteral(" = \"") + object->text(QAccessible::Value) + u'"';
  }
  return line;
}

QStringList readingOf(QAccessibleInterface* root) {
  QStringList lines;
  // The window overload passes on what Qt returns for the window, which can be null; that reads as
  // an empty list.
  if (root == nullptr) return lines;
  walk(root, [&](QAccessibleInterface* object) {
    if (stopsAt(object)) lines.append(describe(object));
    return true;
  });
  return lines;
}

QStringList readingOf(QWindow* window) {
  return readingOf(QAccessible::queryAccessibleInterface(window));
}

QAccessibleInterface* findAccessible(QAccessibleInterface* root,
                                     const std::function<bool(QAccessibleInterface*)>& matches) {
  QAccessibleInterface* found = nullptr;
  if (root == nullptr) return nullptr;
  walk(root, [&](QAccessibleInterface* object) {
    if (matches(object)) found = object;
    return found == nullptr;
  });
  return found;
}

QAccessibleInterface* findAccessible(QWindow* window, const QString& role, const QString& name) {
  return findAccessible(
      QAccessible::queryAccessibleInterface(window), [&](QAccessibleInterface* object) {
        return roleName(object->role()) == role && object->text(QAccessible::Name) == name;
      });
}

AccessibilityEvents::AccessibilityEvents() {
  recorded.clear();
  QAccessible::installUpdateHandler(record);
}

AccessibilityEvents::~AccessibilityEvents() { QAccessible::installUpdateHandler(nullptr); }

const std::vector<AccessibilityEvents::Event>& AccessibilityEvents::events() const {
  return recorded;
}

QStringList AccessibilityEvents::linesOf(int type) const {
  QStringList lines;
  for (const Event& event : recorded) {
    if (event.type == type) lines.append(event.line);
  }
  return lines;
}

}  // namespace quillnest::testing
