#pragma once
// A small screen-reader side of AT-SPI over QtDBus: it finds a program's accessible tree on the
// accessibility bus, reads each object's role, name, states and text, calls its actions, and
// hears the events the program sends, as Orca would.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <map>
#include <optional>
#include <vector>

namespace quillnest::testing {

// One accessible object: the bus name of its program and its object path there.
struct AtspiObject {
  QString service;
  QString path;
  friend bool operator==(const AtspiObject&, const AtspiObject&) = default;
};

// What a screen reader gets of an object that is showing, and of its showing descendants.
struct AtspiNode {
  AtspiObject object;
  QString role;  // AT-SPI's role name: "push button", "heading", "list item"...
  QString name;
  QStringList states;  // of those a reader speaks: "busy", "editable", "focusable"...
  QStringList actions;
  QString text;  // what its Text interface holds, for an editable text
  std::vector<AtspiNode> children;
};

// The tree as indented lines, one object a line: role, "name", [states], {actions}, = text.
QString render(const AtspiNode& node, int depth = 0);
// The nodes below `node` (itself included) in reading order, depth first.
std::vector<const AtspiNode*> flatten(const AtspiNode& node);
// The first node in reading order with this role and name, or null.
const AtspiNode* findNode(const AtspiNode& node, const QString& role, const QString& name);

// A text query's answer: the text item and where it starts and ends.
struct AtspiTextItem {
  QString text;
  int start = -1;
  int end = -1;
};

// AT-SPI's text boundaries (AtspiTextBoundaryType), as a reader asks for them.
enum class AtspiBoundary : int {
  Char = 0,
  WordStart = 1,
  WordEnd = 2,
  SentenceStart = 3,
  SentenceEnd = 4,
  LineStart = 5,
  LineEnd = 6,
};

// An event a program sent, as the registry delivers it.
struct AtspiEvent {
  QString kind;  // "StateChanged:showing", "PropertyChange:accessible-name", "Focus:"...
  int detail = 0;
  AtspiObject source;
  // Of an object that came to show: its role and name as a reader has them when the event
  // comes, which is when it speaks a notification. Like Orca's AT-SPI library, the client
  // keeps the role it first read of an object.
  QString heard;
};

class AtspiClient : public QObject {
  Q_OBJECT

 public:
  explicit AtspiClient(const QString& accessibilityAddress);
  ~AtspiClient() override;

  bool connected() const { return bus_.isConnected(); }

  // The root of the program with process id `pid`, once it has joined the bus.
  std::optional<AtspiObject> application(qint64 pid, std::chrono::milliseconds limit);

  std::vector<AtspiObject> children(const AtspiObject& object) const;
  QString name(const AtspiObject& object) const;
  QString description(const AtspiObject& object) const;
  int indexInParent(const AtspiObject& object) const;
  QString roleName(const AtspiObject& object) const;
  QStringList states(const AtspiObject& object) const;
  bool showing(const AtspiObject& object) const;
  QStringList actions(const AtspiObject& object) const;
  bool doAction(const AtspiObject& object, const QString& action) const;
  QString text(const AtspiObject& object) const;
  bool hasText(const AtspiObject& object) const;
  // Text's GetTextAtOffset, GetTextBeforeOffset or GetTextAfterOffset (`method`), as Orca asks
  // while the caret moves; nothing when the program has not answered within `limit`.
  std::optional<AtspiTextItem> textAround(const AtspiObject& object, const QString& method,
                                          int offset, AtspiBoundary boundary,
                                          std::chrono::milliseconds limit) const;

  // The showing part of the tree below `object`.
  AtspiNode read(const AtspiObject& object) const;

  // Asks the registry for events of `type` ("object:state-changed:showing"...), as a screen
  // reader does at start; from then on they are kept in events().
  bool listen(const QString& type);
  const std::vector<AtspiEvent>& events() const { return events_; }
  void clearEvents() { events_.clear(); }

 private slots:
  void onEvent(const QDBusMessage& message);

 private:
  QDBusMessage call(const AtspiObject& object, const QString& interface, const QString& method,
                    const QVariantList& arguments = {}) const;
  QVariant property(const AtspiObject& object, const QString& interface, const QString& name) const;

  QString connectionName_;
  mutable std::map<QString, QString> roles_;  // by object: the role first read
  QDBusConnection bus_;
  std::vector<AtspiEvent> events_;
};

}  // namespace quillnest::testing
