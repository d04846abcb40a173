/*
 * Runs each screen test against a real window whose feed comes from a scripted local server. Setup
 * resets the appearance, starts collecting QML warnings and stores the server's address in the
 * user defaults, all before open() builds the window, because the first refresh starts with it.
 * Tests then change the scripted reply, tap items found by object name and wait on the event loop
 * for the store and the screens to come to rest. Teardown destroys the window first and checks the
 * collected warnings last.
 */
#include "tests/screens_offscreen/screen_test.h"

#include "platform/appearance/appearance.h"
#include "platform/settings/user_defaults.h"
#include "screens/entry_presentation.h"
#include "store/diary_store.h"

#include <QQuickItem>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace quillnest {

void PrintTo(ScreenHarness::Pointer pointer, std::ostream* out) {
  *out << (pointer == ScreenHarness::Pointer::Mouse ? "Mouse" : "Touch");
}

}  // namespace quillnest

namespace quillnest::testing {
namespace {

// What the screens' QML warned of during the running test: a binding that failed, a property
// that does not exist... The screens must give none.
QStringList& screenWarnings() {
  static QStringList warnings;
  return warnings;
}

QtMessageHandler previousHandler = nullptr;

void noteScreenWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // Only warnings and worse whose text names one of the app's own QML files count against the
  // test; every message is still passed on below.
  if (type != QtDebugMsg && type != QtInfoMsg && text.contains(u"qrc:/Quillnest/")) {
    screenWarnings().append(text);
  }
  if (previousHandler) {
    previousHandler(type, context, text);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
  }
}

}  // namespace

ScriptedReply slowly(ScriptedReply reply, std::chrono::milliseconds duration) {
  // An 800-byte body goes out in pieces of 100 bytes, and a duration of 500 ms puts 50 ms between
  // them.
  reply.pieceSize = std::max<qsizetype>(1, (reply.body.size() + 200) / 10);
  reply.pieceInterval = duration / 10;
  return reply;
}

void ScreenTest::SetUp() {
  // Every test starts from the platform's defaults, whatever an earlier one set.
  Appearance::shared().setColorScheme(ColorScheme::Light);
  Appearance::shared().setTextScale(1.0);
  screenWarnings().clear();
  previousHandler = qInstallMessageHandler(noteScreenWarnings);
  reply_ = ScriptedReply::ok(feedJson({}));
  // reply_ is read at each request, so a serve() in the middle of a test changes the next answer
  // without a new handler. The target must match exactly: a test that types another base address
  // gets a 404.
  server_.setHandler([this](const ServedRequest& request) {
    if (request.target == "/api/entries") return reply_;
    return ScriptedReply::withStatus(404);
  });
  UserDefaults::standard().setString(QString::fromUtf16(kApiBaseKey), server_.url("/api"));
}

void ScreenTest::TearDown() {
  // The window goes before the server it talks to. Its appearance task is cancelled with it;
  // the cancelled refresh ends on the next turn of the event loop, so give it that turn rather
  // than leave its frame suspended at exit.
  screen_.reset();
  QTest::qWait(20);
  UserDefaults::standard().remove(QString::fromUtf16(kApiBaseKey));
  // Restored only after the window is gone and the event loop has turned, so warnings given while
  // closing are caught too.
  qInstallMessageHandler(previousHandler);
  EXPECT_TRUE(screenWarnings().isEmpty()) << screenWarnings().join(u'\n').toStdString();
}

void ScreenTest::serveFeed(const std::vector<DiaryEntryFields>& entries) {
  serve(ScriptedReply::ok(feedJson(entries)));
}

ScreenHarness& ScreenTest::open() {
  screen_ = std::make_unique<ScreenHarness>();
  EXPECT_TRUE(screen_->built());
  return *screen_;
}

bool ScreenTest::waitIdle() {
  const bool idle = QTest::qWaitFor([this] { return !store().loading(); }, kWaitLimitMs);
  // The store being idle is not enough: the screens may still be moving, and a tap or a lookup
  // could then miss its item. A refresh that outlasts the limit only returns false, so callers
  // must assert the result.
  if (!ScreenHarness::settle()) {
    ADD_FAILURE() << "the screens did not come to rest: " << ScreenHarness::moving().toStdString();
    return false;
  }
  return idle;
}

// Counts from the server's whole record, so tests take the number before an action and compare the
// difference.
int ScreenTest::feedRequests() const {
  return static_cast<int>(
      std::count_if(server_.requests().begin(), server_.requests().end(),
                    [](const ServedRequest& request) { return request.target == "/api/entries"; }));
}

bool ScreenTest::waitForRequests(int count) {
  return QTest::qWaitFor([&] { return feedRequests() >= count; }, kWaitLimitMs);
}

QString ScreenTest::storedApiBase() const {
  // The marker tells a missing key from a stored empty text, which is a valid setting here.
  return UserDefaults::standard().string(QString::fromUtf16(kApiBaseKey)).value_or("<absent>");
}

QQuickItem* ScreenTest::shown(const QString& objectName, QQuickItem* within) {
  QQuickItem* item = screen_->find(objectName, within);
  // A failed expectation does not stop the test, so callers can still receive null.
  EXPECT_NE(item, nullptr) << objectName.toStdString() << " is not shown";
  return item;
}

bool ScreenTest::isShown(const QString& objectName, QQuickItem* within) {
  return screen_->find(objectName, within) != nullptr;
}

QString ScreenTest::textOf(QQuickItem* item) {
  // Accepts the null that shown() may return, so the comparison fails instead of the test
  // crashing.
  return item ? item->property("text").toString() : QStringLiteral("<none>");
}

std::vector<QQuickItem*> ScreenTest::shownTopToBottom(const QString& objectName) {
  std::vector<QQuickItem*> found = screen_->findAll(objectName);
  std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
    // Compares scene positions, since each item's own y is relative to its parent.
    return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
  });
  return found;
}

QQuickItem* ScreenTest::rowFor(const QString& id) {
  for (QQuickItem* row : rows()) {
    if (entryIdOf(row) == id) return row;
  }
  return nullptr;
}

QString ScreenTest::entryIdOf(QQuickItem* row) {
  return row->property("entry").value<EntryPresentation>().id();
}

bool ScreenTest::openEntry(const QString& id) {
  QQuickItem* row = rowFor(id);
  if (row == nullptr) {
    ADD_FAILURE() << "no row for " << id.toStdString();
    return false;
  }
  screen_->tap(row);
  const bool opened = QTest::qWaitFor([this] { return detailShown(); }, kWaitLimitMs);
  ScreenHarness::settle();
  return opened;
}

bool ScreenTest::openSettings() {
  screen_->tap(shown(QStringLiteral("settingsButton")));
  const bool opened = QTest::qWaitFor([this] { return isShown("apiBaseField"); }, kWaitLimitMs);
  ScreenHarness::settle();
  return opened;
}

bool ScreenTest::detailShown() { return isShown(QStringLiteral("detailStack")); }

bool ScreenTest::rootShown() { return !detailShown() && isShown(QStringLiteral("rootPage")); }

bool ScreenTest::showSettingsFlag() {
  // Reads the root view's property rather than looking for the sheet's items; a property that does
  // not exist reads as false.
  return screen_->rootView()->property("showSettings").toBool();
}

}  // namespace quillnest::testing
