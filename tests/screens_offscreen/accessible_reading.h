#pragma once
// What a screen reader meets in a window, read in this process through QAccessible: the objects
// that are shown, in reading order (depth first, as the reader walks the tree), each as one
// line: its role, its name, and the states a reader speaks of.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAccessibleInterface;
class QObject;
class QWindow;

namespace quillnest::testing {

// One line: `Role "name" (description) [states] = "value"`; states among disabled, busy,
// editable, focused.
QString describe(QAccessibleInterface* object);

// The lines of the shown objects below `root` that a reader stops at: those with a name, and
// those whose role says what they are (buttons, lists, headings...); plain containers that only
// group others are passed through.
QStringList readingOf(QAccessibleInterface* root);
QStringList readingOf(QWindow* window);

// The first shown object below `root`, in reading order, whose line `matches`; or null.
QAccessibleInterface* findAccessible(QAccessibleInterface* root,
                                     const std::function<bool(QAccessibleInterface*)>& matches);
// ...with this role name ("Button", "ListItem") and name.
QAccessibleInterface* findAccessible(QWindow* window, const QString& role, const QString& name);

// The accessibility events sent while it lives, as the app hands them to the platform's bridge
// (those readers hear).
class AccessibilityEvents {
 public:
  struct Event {
    int type;      // QAccessible::Event
    QString line;  // describe() of its object when it was sent
  };
  AccessibilityEvents();
  ~AccessibilityEvents();
  AccessibilityEvents(const AccessibilityEvents&) = delete;
  AccessibilityEvents& operator=(const AccessibilityEvents&) = delete;

  const std::vector<Event>& events() const;
  // The lines of the objects of the events of `type`, in order.
  QStringList linesOf(int type) const;
};

}  // namespace quillnest::testing
