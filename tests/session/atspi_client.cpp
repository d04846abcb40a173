/*
 * Makes blocking D-Bus calls to a program's accessible objects and builds from the answers a tree
 * that tests can search or compare as text. A reference, made of bus name and path, is all that
 * identifies an object: application() finds the first one, children() yields more, and read()
 * gathers the showing ones into nodes. Events come by a separate way, as signals that onEvent()
 * turns into records once the event loop runs. The two ways meet in the map of roles, which
 * roleName() fills and onEvent() consults.
 */
#include "tests/session/atspi_client.h"

#include "tests/testkit/test_support.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTest>
#include <QUuid>

#include <utility>

namespace quillnest::testing {
namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kAction = QStringLiteral("org.a11y.atspi.Action");
const QString kText = QStringLiteral("org.a11y.atspi.Text");
// Serves as a bus name and as an interface: application() uses it for the service to ask, listen()
// for both.
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");

// AT-SPI's state numbers (AtspiStateType) of the states a reader speaks of.
struct StateName {
  int bit;
  const char* name;
};
// The order here is the order in a node's states, and so in render()'s output: an object with bits
// 11 and 12 set reads "focusable focused". Reordering the table changes the text that tests
// compare.
constexpr StateName kSpokenStates[] = {
    {3, "busy"},     {7, "editable"}, {11, "focusable"},
    {12, "focused"}, {20, "pressed"}, {23, "selected"},
};
// These two stay out of the table because they are not spoken as they are: the first is reported
// by its absence, the second decides which children read() takes.
constexpr int kEnabled = 8;
constexpr int kShowing = 25;

// States come as 32-bit words, lowest bits first: bit 25 is in word 0, and a bit 40 would be bit 8
// of word 1. A word that did not come counts as unset, so an empty list has no state at all.
bool hasState(const QList<uint>& words, int bit) {
  const int word = bit / 32;
  return word < words.size() && (words.at(word) & (1u << (bit % 32))) != 0;
}

// One "(so)": a program's bus name and an object path there.
AtspiObject readReference(const QDBusArgument& argument) {
  // Reading moves the argument on past this structure, which is what brings the loop in children()
  // to the next reference and at last to the end of the array.
  AtspiObject object;
  QDBusObjectPath path;
  argument.beginStructure();
  argument >> object.service >> path;
  argument.endStructure();
  object.path = path.path();
  return object;
}

QString quoted(const QString& text) { return u'"' + text + u'"'; }

}  // namespace

// Parts that are empty are left out with their brackets, so a nameless list with no states or
// actions is the bare word "list". At depth 2 a line starts with four spaces.
QString render(const AtspiNode& node, int depth) {
  QString line = QString(depth * 2, u' ') + node.role;
  if (!node.name.isEmpty()) line += u' ' + quoted(node.name);
  if (!node.states.isEmpty()) line += QStringLiteral(" [") + node.states.join(u' ') + u']';
  if (!node.actions.isEmpty()) line += QStringLiteral(" {") + node.actions.join(u' ') + u'}';
  if (!node.text.isEmpty()) line += QStringLiteral(" = ") + quoted(node.text);
  line += u'\n';
  for (const AtspiNode& child : node.children) line += render(child, depth + 1);
  return line;
}

// The pointers lead into the caller's tree and copy nothing. They hold only while that tree lives
// unchanged, so the tree must be kept in a variable if they are used beyond one expression.
std::vector<const AtspiNode*> flatten(const AtspiNode& node) {
  std::vector<const AtspiNode*> nodes{&node};
  for (const AtspiNode& child : node.children) {
    const std::vector<const AtspiNode*> below = flatten(child);
    nodes.insert(nodes.end(), below.begin(), below.end());
  }
  return nodes;
}

// Both strings must match exactly; an empty name finds only a nameless object. The result points
// into `node` and lives no longer than it does.
const AtspiNode* findNode(const AtspiNode& node, const QString& role, const QString& name) {
  for (const AtspiNode* candidate : flatten(node)) {
    if (candidate->role == role && candidate->name == name) return candidate;
  }
  return nullptr;
}

// QtDBus keeps connections by name within the process, so the random part gives each client a
// connection of its own. The name must be declared before the connection in the class, since
// members are initialized in that order.
AtspiClient::AtspiClient(const QString& accessibilityAddress)
    : connectionName_(QStringLiteral("quillnest-reader-") + QUuid::createUuid().toString()),
      bus_(QDBusConnection::connectToBus(accessibilityAddress, connectionName_)) {
  const QString objectEvents = QStringLiteral("org.a11y.atspi.Event.Object");
  for (const QString& member : {QStringLiteral("StateChanged"), QStringLiteral("PropertyChange"),
                                QStringLiteral("ChildrenChanged")}) {
    // The empty service and path match every sender and object. The slot takes the whole message
    // because the event's source is in its header, not in its arguments.
    bus_.connect(QString(), QString(), objectEvents, member, this, SLOT(onEvent(QDBusMessage)));
  }
  bus_.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Focus"),
               QStringLiteral("Focus"), this, SLOT(onEvent(QDBusMessage)));
}

AtspiClient::~AtspiClient() { QDBusConnection::disconnectFromBus(connectionName_); }

QDBusMessage AtspiClient::call(const AtspiObject& object, const QString& interface,
                               const QString& method, const QVariantList& arguments) const {
  QDBusMessage message =
      QDBusMessage::createMethodCall(object.service, object.path, interface, method);
  message.setArguments(arguments);
  // Blocking mode runs no event loop while it waits, so onEvent() cannot add to the events during
  // a call. A test may therefore loop over events() and ask for names as it goes.
  return bus_.call(message, QDBus::Block, 5000);
}

// Get wraps its value in a variant, which is unwrapped here. A failed call gives an invalid
// QVariant, which callers turn into an empty string or 0.
QVariant AtspiClient::property(const AtspiObject& object, const QString& interface,
                               const QString& name) const {
  const QDBusMessage reply = call(object, QStringLiteral("org.freedesktop.DBus.Properties"),
                                  QStringLiteral("Get"), {interface, name});
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

std::optional<AtspiObject> AtspiClient::application(qint64 pid, std::chrono::milliseconds limit) {
  const AtspiObject desktop{kRegistry, QStringLiteral("/org/a11y/atspi/accessible/root")};
  std::optional<AtspiObject> found;
  (void)QTest::qWaitFor(
      [&] {
        // The registry's root has the programs as its children, but a reference does not tell the
        // process, so the bus itself is asked who owns each name. The list is fetched anew on each
        // round, as the program may join late. The limit is checked only between rounds, not
        // during a blocking call.
        for (const AtspiObject& candidate : children(desktop)) {
          QDBusMessage ask = QDBusMessage::createMethodCall(
              QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
              QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
          ask.setArguments({candidate.service});
          const QDBusMessage reply = bus_.call(ask, QDBus::Block, 5000);
          if (!reply.arguments().isEmpty() && reply.arguments().constFirst().toLongLong() == pid) {
            found = candidate;
            return true;
          }
        }
        return false;
      },
      static_cast<int>(limit.count()));
  return found;
}

std::vector<AtspiObject> AtspiClient::children(const AtspiObject& object) const {
  const QDBusMessage reply = call(object, kAccessible, QStringLiteral("GetChildren"));
  std::vector<AtspiObject> found;
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return found;
  // The const matters: QDBusArgument has overloads for writing and for reading, and only a const
  // object selects the reading ones.
  const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
  list.beginArray();
  while (!list.atEnd()) found.push_back(readReference(list));
  list.endArray();
  return found;
}

QString AtspiClient::name(const AtspiObject& object) const {
  return property(object, kAccessible, QStringLiteral("Name")).toString();
}

QString AtspiClient::description(const AtspiObject& object) const {
  return property(object, kAccessible, QStringLiteral("Description")).toString();
}

int AtspiClient::indexInParent(const AtspiObject& object) const {
  const QDBusMessage reply = call(object, kAccessible, QStringLiteral("GetIndexInParent"));
  return reply.arguments().isEmpty() ? -1 : reply.arguments().constFirst().toInt();
}

QString AtspiClient::roleName(const AtspiObject& object) const {
  const QDBusMessage reply = call(object, kAccessible, QStringLiteral("GetRoleName"));
  const QString role =
      reply.arguments().isEmpty() ? QString() : reply.arguments().constFirst().toString();
  // Only the first role is kept, while the caller gets the current one. A path starts with a slash
  // and a bus name has none, so the joined key is unambiguous.
  roles_.try_emplace(object.service + object.path, role);
  return role;
}

namespace {

// A failed call becomes an empty list, so showing() is then false and read() leaves out an object
// that went away in the middle of the walk.
QList<uint> stateWords(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return qdbus_cast<QList<uint>>(reply.arguments().constFirst());
}

}  // namespace

QStringList AtspiClient::states(const AtspiObject& object) const {
  const QList<uint> words = stateWords(call(object, kAccessible, QStringLiteral("GetState")));
  QStringList spoken;
  // A reader says "dimmed" or "unavailable" of an object that is not enabled.
  if (!hasState(words, kEnabled)) spoken.append(QStringLiteral("disabled"));
  for (const StateName& state : kSpokenStates) {
    if (hasState(words, state.bit)) spoken.append(QString::fromLatin1(state.name));
  }
  return spoken;
}

bool AtspiClient::showing(const AtspiObject& object) const {
  return hasState(stateWords(call(object, kAccessible, QStringLiteral("GetState"))), kShowing);
}

QStringList AtspiClient::actions(const AtspiObject& object) const {
  const QDBusMessage reply = call(object, kAction, QStringLiteral("GetActions"));
  QStringList names;
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return names;
  const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
  list.beginArray();
  while (!list.atEnd()) {
    QString actionName, description, keyBinding;
    list.beginStructure();
    list >> actionName >> description >> keyBinding;
    list.endStructure();
    // The order must be kept, as doAction() sends a name's position in this list as the action's
    // index.
    names.append(actionName);
  }
  list.endArray();
  return names;
}

// Asks for the actions again at each call. With "Press" and "SetFocus" on offer, "SetFocus" is
// sent as 1; a name that is not there returns false and sends nothing.
bool AtspiClient::doAction(const AtspiObject& object, const QString& action) const {
  const qsizetype index = actions(object).indexOf(action);
  if (index < 0) return false;
  const QDBusMessage reply =
      call(object, kAction, QStringLiteral("DoAction"), {static_cast<int>(index)});
  return !reply.arguments().isEmpty() && reply.arguments().constFirst().toBool();
}

QString AtspiClient::text(const AtspiObject& object) const {
  const int length = property(object, kText, QStringLiteral("CharacterCount")).toInt();
  const QDBusMessage reply = call(object, kText, QStringLiteral("GetText"), {0, length});
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return reply.arguments().constFirst().toString();
}

bool AtspiClient::hasText(const AtspiObject& object) const {
  const QDBusMessage interfaces = call(object, kAccessible, QStringLiteral("GetInterfaces"));
  return !interfaces.arguments().isEmpty() &&
         interfaces.arguments().constFirst().toStringList().contains(kText);
}

std::optional<AtspiTextItem> AtspiClient::textAround(const AtspiObject& object,
                                                     const QString& method, int offset,
                                                     AtspiBoundary boundary,
                                                     std::chrono::milliseconds limit) const {
  QDBusMessage message = QDBusMessage::createMethodCall(object.service, object.path, kText, method);
  message.setArguments({offset, static_cast<uint>(boundary)});
  // Goes round call() so that the caller's limit replaces the fixed five seconds. A timeout, an
  // error and an answer with fewer than three values all come back as nullopt.
  const QDBusMessage reply = bus_.call(message, QDBus::Block, static_cast<int>(limit.count()));
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 3) {
    return std::nullopt;
  }
  const QVariantList answer = reply.arguments();
  return AtspiTextItem{answer.at(0).toString(), answer.at(1).toInt(), answer.at(2).toInt()};
}

// The object passed in is read whether it is showing or not; only those below it are tested. Each
// node takes several calls, so the tree is not a picture of one instant: an app that is changing
// may give a mixed one, and a test should wait for the tree it expects.
AtspiNode AtspiClient::read(const AtspiObject& object) const {
  AtspiNode node;
  node.object = object;
  node.role = roleName(object);
  node.name = name(object);
  node.states = states(object);
  node.actions = actions(object);
  // A reader speaks the text of what can be edited; that of a label is its name.
  if (node.states.contains(QStringLiteral("editable")) && hasText(object)) {
    node.text = text(object);
  }
  for (const AtspiObject& child : children(object)) {
    // A child that is not showing is dropped with everything below it, even if something there
    // claims to show.
    if (showing(child)) node.children.push_back(read(child));
  }
  return node;
}

// The constructor has already connected the signals, so nothing sent after registration is missed.
// True means that the registry replied without an error.
bool AtspiClient::listen(const QString& type) {
  QDBusMessage message =
      QDBusMessage::createMethodCall(kRegistry, QStringLiteral("/org/a11y/atspi/registry"),
                                     kRegistry, QStringLiteral("RegisterEvent"));
  message.setArguments({type, QStringList(), QString()});
  return bus_.call(message, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

void AtspiClient::onEvent(const QDBusMessage& message) {
  const QVariantList arguments = message.arguments();
  AtspiEvent event;
  // A StateChanged signal with "showing" and 1 gives the kind "StateChanged:showing" and detail 1.
  // Without arguments the colon still ends the kind, as in "Focus:".
  event.kind =
      message.member() + u':' + (arguments.isEmpty() ? QString() : arguments.at(0).toString());
  if (arguments.size() > 1) event.detail = arguments.at(1).toInt();
  event.source = {message.service(), message.path()};
  if (event.kind == QStringLiteral("StateChanged:showing") && event.detail == 1) {
    // A role read earlier is used without asking, even if the program would now give another. The
    // name is asked for afresh, so an object that has lost its name is heard as its role and a
    // trailing space.
    const auto known = roles_.find(event.source.service + event.source.path);
    const QString role = known != roles_.end() ? known->second : roleName(event.source);
    event.heard = role + u' ' + name(event.source);
  }
  events_.push_back(std::move(event));
}

}  // namespace quillnest::testing
