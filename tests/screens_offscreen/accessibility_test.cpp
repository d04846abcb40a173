// The screens as a screen reader meets them: in each state of each screen, every control and
// text with its role, its Chinese name and its state, in reading order; the press actions doing
// what a click does; the failure messages announced as they appear.

#include "tests/screens_offscreen/accessible_reading.h"
#include "tests/screens_offscreen/screen_test.h"

#include "screens/diary_formatter.h"
#include "store/diary_store.h"

#include <QAccessible>
#include <QDateTime>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <string>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

// Base of the three parameterised fixtures below and of the single tests at the end. It adds to
// ScreenTest the wait for Qt's accessibility and the building of lines in the form readingOf
// gives, so that expected and actual readings compare as text.
class AccessibilityTest : public ScreenTest {
 protected:
  // The variable is set by this program's main when no session could be started, and holds the
  // reason. GTEST_SKIP returns from here, so neither ScreenTest::SetUp nor the test body runs, and
  // the test counts as skipped, not as failed.
  void SetUp() override {
    const QString failure = qEnvironmentVariable("QUILLNEST_ACCESSIBILITY_FAILURE");
    if (!failure.isEmpty()) GTEST_SKIP() << failure.toStdString();
    ScreenTest::SetUp();
  }

  // Opens the window; the accessibility bridge is up once Qt has found the bus.
  ScreenHarness& openReadable() {
    ScreenHarness& harness = open();
    // Waits up to 30 seconds while events go on being handled. This is an EXPECT because an ASSERT
    // returns without a value and cannot stand in a function that returns a reference; after a
    // failure the test goes on with the harness.
    EXPECT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 30'000))
        << "Qt's accessibility bridge did not come up";
    return harness;
  }
  // Ends with the diary listed and no request running. The feed has to be set before the window
  // opens, because the first load starts with the window. A failed ASSERT leaves only this
  // function, not the test that called it.
  void listEntries() {
    serveFeed(readersDiary());
    openReadable();
    ASSERT_TRUE(waitIdle());
  }
  QStringList reading() { return readingOf(&screen().window()); }
  // What is read inside the settings sheet, and nothing behind it.
  QStringList sheetReading() {
    // Starts at the first object with the role Dialog, found from the window downwards, so the
    // screen behind the sheet stays out of the result.
    return readingOf(findAccessible(
        QAccessible::queryAccessibleInterface(&screen().window()),
        [](QAccessibleInterface* object) { return object->role() == QAccessible::Dialog; }));
  }
  // The sheet opens with the focus in its address field.
  QString addressLine() {
    // Built from the address stored at the time of the call, so it fits only while the field shows
    // that same address. The case that empties the field writes its line out instead.
    return QStringLiteral("EditableText \"服务器地址\" [editable focused] = \"") + storedApiBase() +
           u'"';
  }
  QString lastSuccessLine() {
    // The time comes from the store and goes through the app's own formatter, so the line holds
    // whatever the clock said. Ask for it after the last successful load, or it names an earlier
    // time.
    return QStringLiteral("Notification \"上次成功：") +
           DiaryFormatter::timeOfDay(store().lastUpdatedTime()) + u'"';
  }
};

// The head of each whole-window reading of the root screen while no load is running. The focus is
// on none of the three, so this fits only where something further down has it.
const QStringList kBar = {"Button \"刷新\"", "Heading \"日记\"", "Button \"设置\""};
// The same bar during a load over a list: only the refresh button changes, and it stays in the
// reading, marked as disabled.
const QStringList kBarWhileLoading = {"Button \"刷新\" [disabled]", "Heading \"日记\"",
                                      "Button \"设置\""};
// The list has the focus, at its first row, from the time it is shown; each row says its day.
// The list holds the rows alone; the day headings are read beside it.
const QStringList kListed = {
    "List",
    "ListItem \"KPM，发布\" (1月5日 星期五) [focused]",
    "ListItem \"阿竹，星期几的问题修好了，2 成就，1 问题\" (1月5日 星期五)",
    "ListItem \"小周，回归，1 成就\" (1月4日 星期四)",
    "Heading \"1月5日 星期五\"",
    "Heading \"1月4日 星期四\"",
};

// Declared ahead because the case type names the fixture in its function signatures while the
// fixture is itself parameterised by the case type.
class ScreenReadingTest;

// Where the reading is taken: the whole window, or the settings sheet alone.
enum class Read { Window, Sheet };

// One state of the app: how to get there and what is read once there. Both are functions of the
// running fixture, since the expected lines can hold a stored address or a time that is known only
// after reach has run.
struct ScreenCase {
  std::string name;
  std::function<void(ScreenReadingTest&)> reach;
  std::function<QStringList(ScreenReadingTest&)> expected;
  // Cases that read the whole window leave this out; the settings cases name Read::Sheet as their
  // last value.
  Read read = Read::Window;
};
void PrintTo(const ScreenCase& screenCase, std::ostream* out) { *out << screenCase.name; }

// The using lines make protected helpers public. The cases' lambdas are written outside the class
// and could not call them otherwise, so a helper needed by a new case has to be added here first.
class ScreenReadingTest : public AccessibilityTest,
                          public ::testing::WithParamInterface<ScreenCase> {
 public:
  using AccessibilityTest::addressLine;
  using AccessibilityTest::lastSuccessLine;
  using AccessibilityTest::listEntries;
  using AccessibilityTest::openReadable;
  using ScreenTest::openEntry;
  using ScreenTest::openSettings;
  using ScreenTest::screen;
  using ScreenTest::serve;
  using ScreenTest::serveFeed;
  using ScreenTest::shown;
  using ScreenTest::store;
  using ScreenTest::waitIdle;
};

// Runs reach, lets the screen settle, takes the reading and only then asks for the expected lines.
// Both lists are joined by line breaks, so a failure shows them as whole texts in which a missing,
// extra or misplaced line stands out.
TEST_P(ScreenReadingTest, ReadsEveryControlAndTextInOrder) {
  GetParam().reach(*this);
  ScreenHarness::settle();
  const QStringList read = GetParam().read == Read::Sheet ? sheetReading() : reading();
  EXPECT_EQ(read.join(u'\n').toStdString(), GetParam().expected(*this).join(u'\n').toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    States, ScreenReadingTest,
    ::testing::Values(
        ScreenCase{"RootLoading",
                   [](ScreenReadingTest& t) {
                     // The reply never comes, so the first load stays under way while the reading
                     // is taken. For the same reason there is no waitIdle here: it would wait for
                     // an end that does not come.
                     t.serve(ScriptedReply::silence());
                     t.openReadable();
                   },
                   // With nothing else to go to, the first control in the Tab order has the focus.
                   [](ScreenReadingTest&) {
                     return QStringList{"Button \"刷新\" [disabled]", "Heading \"日记\"",
                                        "Button \"设置\" [focused]",
                                        "ProgressBar \"加载中…\" [busy]"};
                   }},
        ScreenCase{"RootEmpty",
                   [](ScreenReadingTest& t) {
                     // The case sets no reply of its own; what the fixture serves by default is
                     // expected to read as an empty diary, with the focus on the reload button.
                     t.openReadable();
                     t.waitIdle();
                   },
                   [](ScreenReadingTest&) {
                     return kBar + QStringList{"Notification \"还没有日记\"",
                                               "Button \"重新加载\" [focused]"};
                   }},
        ScreenCase{"RootEmptyWithError",
                   [](ScreenReadingTest& t) {
                     // Set before the window opens, so that the very first load fails and there
                     // are no rows to keep. The failure then stands in the place of the message
                     // for an empty diary.
                     t.serve(ScriptedReply::withStatus(500));
                     t.openReadable();
                     t.waitIdle();
                   },
                   [](ScreenReadingTest&) {
                     return kBar + QStringList{"Notification \"服务器返回 500\"",
                                               "Button \"重新加载\" [focused]"};
                   }},
        ScreenCase{"RootList", [](ScreenReadingTest& t) { t.listEntries(); },
                   [](ScreenReadingTest&) { return kBar + kListed; }},
        ScreenCase{"RootListRefreshing",
                   [](ScreenReadingTest& t) {
                     // The order matters: the rows come from a load that succeeded, and only then
                     // does the server fall silent. The refresh is left running, and the rows and
                     // their focus have to read as they did before it.
                     t.listEntries();
                     t.serve(ScriptedReply::silence());
                     t.store().startRefresh();
                   },
                   [](ScreenReadingTest&) { return kBarWhileLoading + kListed; }},
        ScreenCase{"RootListWithError",
                   [](ScreenReadingTest& t) {
                     // A failed refresh must not take the rows away. The expected reading is the
                     // full list with the failure as one more line after it.
                     t.listEntries();
                     t.serve(ScriptedReply::withStatus(404));
                     t.store().startRefresh();
                     t.waitIdle();
                   },
                   [](ScreenReadingTest&) {
                     return kBar + kListed + QStringList{"Notification \"服务器返回 404\""};
                   }},
        ScreenCase{"DetailInFull",
                   [](ScreenReadingTest& t) {
                     // This entry has something in each part: its row says 2 and 1, and the detail
                     // reads two items under the first list's heading and one under the second.
                     // The document, not the back button, has the focus.
                     t.listEntries();
                     t.openEntry("fix");
                   },
                   [](ScreenReadingTest&) {
                     return QStringList{"Button \"返回 日记\"",
                                        "Heading \"阿竹\"",
                                        "Document \"阿竹\" [focused]",
                                        "StaticText \"星期几的问题修好了\"",
                                        "StaticText \"2024-01-05\"",
                                        "Heading \"今天做成了\"",
                                        "List",
                                        "ListItem \"找到原因\"",
                                        "ListItem \"写了测试\"",
                                        "Heading \"卡在哪\"",
                                        "List",
                                        "ListItem \"还要回归\"",
                                        "Heading \"详细记录\"",
                                        "StaticText \"明天发版。\""};
                   }},
        ScreenCase{"DetailHeaderAlone",
                   [](ScreenReadingTest& t) {
                     // An entry with nothing but its header: parts without content are left out
                     // together with their headings, so no empty list or lone heading is read.
                     t.listEntries();
                     t.openEntry("ship");
                   },
                   [](ScreenReadingTest&) {
                     return QStringList{"Button \"返回 日记\"", "Heading \"KPM\"",
                                        "Document \"KPM\" [focused]", "StaticText \"发布\"",
                                        "StaticText \"2024-01-05\""};
                   }},
        ScreenCase{"SettingsBeforeAnySuccess",
                   [](ScreenReadingTest& t) {
                     // The first load fails, so there is no last success to show. That failure
                     // would be read in the sheet too, so a refresh without an answer is left
                     // running when the reading is taken, and neither message is expected.
                     t.serve(ScriptedReply::withStatus(500));
                     t.openReadable();
                     t.waitIdle();
                     t.serve(ScriptedReply::silence());
                     t.openSettings();
                     t.store().startRefresh();
                   },
                   [](ScreenReadingTest& t) {
                     return QStringList{"Heading \"设置\"", "Button \"完成\"",
                                        "Heading \"服务器地址\"", t.addressLine(),
                                        "Button \"测试连接\""};
                   },
                   Read::Sheet},
        ScreenCase{"SettingsAfterASuccess",
                   [](ScreenReadingTest& t) {
                     // The same sheet after a load that succeeded: the one difference is the line
                     // with the time of that success at the end.
                     t.listEntries();
                     t.openSettings();
                   },
                   [](ScreenReadingTest& t) {
                     return QStringList{"Heading \"设置\"",       "Button \"完成\"",
                                        "Heading \"服务器地址\"", t.addressLine(),
                                        "Button \"测试连接\"",    t.lastSuccessLine()};
                   },
                   Read::Sheet},
        // The placeholder says what goes into the field only while nothing is in it.
        ScreenCase{"SettingsWithTheAddressEmptied",
                   [](ScreenReadingTest& t) {
                     t.listEntries();
                     t.openSettings();
                     // Selects the whole address and deletes it with one key, as a user would. The
                     // field needs the active focus first, or the key press would go elsewhere.
                     QQuickItem* field = t.shown(QStringLiteral("apiBaseField"));
                     QMetaObject::invokeMethod(field, "selectAll");
                     field->forceActiveFocus();
                     t.screen().pressKey(Qt::Key_Backspace);
                   },
                   [](ScreenReadingTest& t) {
                     // With the field empty, the placeholder is read in brackets after the name
                     // and the value is an empty pair of quotes. The last success is still read,
                     // since nothing has been loaded since.
                     return QStringList{"Heading \"设置\"",
                                        "Button \"完成\"",
                                        "Heading \"服务器地址\"",
                                        "EditableText \"服务器地址\" (https://…/api) [editable "
                                        "focused] = \"\"",
                                        "Button \"测试连接\"",
                                        t.lastSuccessLine()};
                   },
                   Read::Sheet},
        ScreenCase{"SettingsAfterAFailure",
                   [](ScreenReadingTest& t) {
                     // A success followed by a failure: the sheet keeps the time of the success
                     // and reads the failure after it, so neither message replaces the other.
                     t.listEntries();
                     t.openSettings();
                     t.serve(ScriptedReply::withStatus(503));
                     t.store().startRefresh();
                     t.waitIdle();
                   },
                   [](ScreenReadingTest& t) {
                     return QStringList{"Heading \"设置\"",
                                        "Button \"完成\"",
                                        "Heading \"服务器地址\"",
                                        t.addressLine(),
                                        "Button \"测试连接\"",
                                        t.lastSuccessLine(),
                                        "Notification \"服务器返回 503\""};
                   },
                   Read::Sheet}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

// Declared ahead for the same reason as ScreenReadingTest: case and fixture name each other.
class AnnouncementTest;

// One message and what makes it appear. The work is split in two so that whatever is shown while
// before runs stays out of the recording.
struct AnnouncementCase {
  std::string name;
  std::function<void(AnnouncementTest&)> before;  // before the recording starts
  // Only has to start the change; the test itself waits until the app is idle again.
  std::function<void(AnnouncementTest&)> change;
  QString announced;  // how the line of the object shown starts
};
void PrintTo(const AnnouncementCase& announcement, std::ostream* out) { *out << announcement.name; }

class AnnouncementTest : public AccessibilityTest,
                         public ::testing::WithParamInterface<AnnouncementCase> {
 public:
  using AccessibilityTest::listEntries;
  using AccessibilityTest::openReadable;
  using ScreenTest::openEntry;
  using ScreenTest::openSettings;
  using ScreenTest::rootShown;
  using ScreenTest::screen;
  using ScreenTest::serve;
  using ScreenTest::shown;
  using ScreenTest::store;
  using ScreenTest::waitIdle;
};

// Counts the objects that were reported as shown between the start of the recording and the end of
// the load, and looks for the message among them. It goes by events and not by a reading at the
// end, since a reading could not tell a message announced twice from one announced once.
TEST_P(AnnouncementTest, TheMessageIsAnnouncedAsItAppears) {
  GetParam().before(*this);
  // Stands between before and change on purpose: created earlier, it would also record the rows
  // and messages of the first load.
  const AccessibilityEvents events;
  GetParam().change(*this);
  ASSERT_TRUE(waitIdle());
  const QStringList shown = events.linesOf(QAccessible::ObjectShow);
  // Compares only the start of each line, because the message of a successful test ends in a time
  // that is not known beforehand.
  const auto announced = std::count_if(shown.begin(), shown.end(), [](const QString& line) {
    return line.startsWith(GetParam().announced);
  });
  // Zero means the message came up unheard, and two that it was heard twice, for instance from the
  // sheet and again from the screen behind it.
  EXPECT_EQ(announced, 1) << shown.join(u'\n').toStdString();
  // A reader says "notification" and nothing more of one shown before its message.
  EXPECT_EQ(shown.count(QStringLiteral("Notification")), 0) << shown.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Messages, AnnouncementTest,
    ::testing::Values(
        AnnouncementCase{"ErrorBannerOverTheList", [](AnnouncementTest& t) { t.listEntries(); },
                         [](AnnouncementTest& t) {
                           // The new reply has to be in place before the refresh starts, or the
                           // refresh would get the feed again and no failure would appear.
                           t.serve(ScriptedReply::withStatus(404));
                           t.store().startRefresh();
                         },
                         "Notification \"服务器返回 404\""},
        AnnouncementCase{"FailureInTheEmptyState",
                         [](AnnouncementTest& t) {
                           // The app is idle with an empty diary before the recording starts, so
                           // the message that changes is the one already on the screen.
                           t.openReadable();
                           t.waitIdle();
                         },
                         [](AnnouncementTest& t) {
                           t.serve(ScriptedReply::withStatus(500));
                           t.store().startRefresh();
                         },
                         "Notification \"服务器返回 500\""},
        AnnouncementCase{"NothingYetInTheEmptyState",
                         [](AnnouncementTest& t) {
                           // The other way round: a failure is on the screen first, and an empty
                           // feed then replaces it with the message that there is nothing yet.
                           t.serve(ScriptedReply::withStatus(500));
                           t.openReadable();
                           t.waitIdle();
                         },
                         [](AnnouncementTest& t) {
                           t.serve(ScriptedReply::ok(feedJson({})));
                           t.store().startRefresh();
                         },
                         "Notification \"还没有日记\""},
        // Pressed in the empty state, the reload button goes with it while the
        // refresh runs; the empty state that comes back is heard once.
        AnnouncementCase{"ReloadInTheEmptyState",
                         [](AnnouncementTest& t) {
                           t.serve(ScriptedReply::ok(feedJson({})));
                           t.openReadable();
                           t.waitIdle();
                         },
                         [](AnnouncementTest& t) {
                           // Goes through the button and not through the store, because the button
                           // is part of what disappears and comes back.
                           QMetaObject::invokeMethod(t.shown("reloadButton"), "click");
                         },
                         "Notification \"还没有日记\""},
        // In the sheet, the test's outcome is heard from the sheet, whatever it
        // is, and not again from the screen behind it.
        AnnouncementCase{"AFailedTestInTheSheet",
                         [](AnnouncementTest& t) {
                           t.listEntries();
                           t.openSettings();
                         },
                         [](AnnouncementTest& t) {
                           t.serve(ScriptedReply::withStatus(503));
                           t.store().startRefresh();
                         },
                         "Notification \"服务器返回 503\""},
        AnnouncementCase{"AFailedTestInTheSheetAfterAnEntry",
                         [](AnnouncementTest& t) {
                           // Opens an entry and goes back before opening the sheet, so the root
                           // screen has been left and shown again once. The failure must still be
                           // announced a single time.
                           t.listEntries();
                           t.openEntry("fix");
                           t.screen().pressKey(Qt::Key_Escape);
                           // Escape only starts the way back, so this waits for the root screen
                           // before the settings are opened. A failure here leaves the lambda
                           // alone, and the test goes on to its recording.
                           ASSERT_TRUE(
                               QTest::qWaitFor([&] { return t.rootShown(); }, kWaitLimitMs));
                           t.waitIdle();
                           t.openSettings();
                         },
                         [](AnnouncementTest& t) {
                           t.serve(ScriptedReply::withStatus(503));
                           t.store().startRefresh();
                         },
                         "Notification \"服务器返回 503\""},
        AnnouncementCase{
            "ASuccessfulTestInTheSheet",
            [](AnnouncementTest& t) {
              t.listEntries();
              t.openSettings();
              // The time shown, to the second, moves on.
              const qint64 shown = t.store().lastUpdatedTime().toSecsSinceEpoch();
              // If the first success came at 12:00:05 and the second within the same second, the
              // line would read the same and there would be no new message to announce. Waiting
              // until the clock shows 12:00:06 makes the two differ.
              ASSERT_TRUE(QTest::qWaitFor(
                  [shown] { return QDateTime::currentSecsSinceEpoch() > shown; }, kWaitLimitMs));
            },
            [](AnnouncementTest& t) { t.store().startRefresh(); }, "Notification \"上次成功："}),
    [](const ::testing::TestParamInfo<AnnouncementCase>& info) { return info.param.name; });

// Declared ahead for the case type, whose functions take the fixture.
class PressActionTest;

// One control, looked up by the role and name a reader would give, with a way to reach it and a
// sign that its press has worked.
struct PressCase {
  std::string name;
  std::function<void(PressActionTest&)> reach;
  QString role;
  QString accessibleName;
  // Asked again and again until it is true or the time is up, so it must only look at the app and
  // not change it.
  std::function<bool(PressActionTest&)> done;  // what a click on it does, seen
};
void PrintTo(const PressCase& press, std::ostream* out) { *out << press.name; }

// As in the fixtures above, the using lines open the protected helpers to the lambdas of the
// cases.
class PressActionTest : public AccessibilityTest, public ::testing::WithParamInterface<PressCase> {
 public:
  using AccessibilityTest::listEntries;
  using AccessibilityTest::openReadable;
  using ScreenTest::detailShown;
  using ScreenTest::feedRequests;
  using ScreenTest::isShown;
  using ScreenTest::openEntry;
  using ScreenTest::openSettings;
  using ScreenTest::rootShown;
  using ScreenTest::serve;
  using ScreenTest::showSettingsFlag;
  using ScreenTest::waitForRequests;
  using ScreenTest::waitIdle;
  // Taken by the test after reach has run, so the requests of the first load are not mistaken for
  // the effect of the press. If reach has caused 1 request, the press has to bring the count to 2.
  int requestsBefore = 0;
};

// Presses through the accessible object alone, without mouse or key, and then waits for the
// effect. This shows that the action is wired to the control's real work and not merely listed.
TEST_P(PressActionTest, DoesWhatAClickDoes) {
  const PressCase& press = GetParam();
  press.reach(*this);
  ScreenHarness::settle();
  requestsBefore = feedRequests();
  QAccessibleInterface* control =
      findAccessible(&screen().window(), press.role, press.accessibleName);
  // On failure this prints all that is read in the window, which shows whether the control is
  // missing or only has another name or role.
  ASSERT_NE(control, nullptr) << readingOf(&screen().window()).join(u'\n').toStdString();
  QAccessibleActionInterface* actions = control->actionInterface();
  // An object can be read and still offer no actions, in which case there is no interface to press
  // through; without this check the next calls would go through a null pointer.
  ASSERT_NE(actions, nullptr);
  const QString pressAction = QAccessibleActionInterface::pressAction();
  // Exactly one: none would leave a reader unable to press the control, and two would offer the
  // same action twice.
  EXPECT_EQ(actions->actionNames().count(pressAction), 1)
      << actions->actionNames().join(u' ').toStdString();
  actions->doAction(pressAction);
  // The effect may need a request or a change of screen, so it is waited for and not checked at
  // once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return press.done(*this); }, kWaitLimitMs));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, PressActionTest,
    ::testing::Values(
        PressCase{"RefreshButton", [](PressActionTest& t) { t.listEntries(); }, "Button", "刷新",
                  [](PressActionTest& t) { return t.waitForRequests(t.requestsBefore + 1); }},
        PressCase{"ReloadButton",
                  [](PressActionTest& t) {
                    // The reload button belongs to the empty state, so this case opens the window
                    // without serving any entries.
                    t.openReadable();
                    t.waitIdle();
                  },
                  "Button", "重新加载",
                  [](PressActionTest& t) { return t.waitForRequests(t.requestsBefore + 1); }},
        PressCase{"Row", [](PressActionTest& t) { t.listEntries(); }, "ListItem",
                  "阿竹，星期几的问题修好了，2 成就，1 问题",
                  [](PressActionTest& t) { return t.detailShown(); }},
        PressCase{"BackButton",
                  [](PressActionTest& t) {
                    t.listEntries();
                    t.openEntry("fix");
                  },
                  "Button", "返回 日记", [](PressActionTest& t) { return t.rootShown(); }},
        PressCase{"SettingsButton", [](PressActionTest& t) { t.listEntries(); }, "Button", "设置",
                  [](PressActionTest& t) { return t.isShown("apiBaseField"); }},
        PressCase{"TestButton",
                  [](PressActionTest& t) {
                    t.listEntries();
                    t.openSettings();
                  },
                  "Button", "测试连接",
                  [](PressActionTest& t) { return t.waitForRequests(t.requestsBefore + 1); }},
        PressCase{"DoneButton",
                  [](PressActionTest& t) {
                    // The press counts as done when the settings flag is off; the case does not
                    // wait for the sheet to leave the screen.
                    t.listEntries();
                    t.openSettings();
                  },
                  "Button", "完成", [](PressActionTest& t) { return !t.showSettingsFlag(); }}),
    [](const ::testing::TestParamInfo<PressCase>& info) { return info.param.name; });

// A reader counts every row of a long list, and hears a row the list has not built yet (one
// far below the window) by the same name and day as when it is built.
TEST_F(AccessibilityTest, ARowNotYetBuiltIsReadAsItWillShow) {
  std::vector<DiaryEntryFields> entries;
  for (int i = 0; i < 40; ++i) {
    // The entries share one day and have no lists and no text, so their rows differ only in the
    // number. The author is given in small letters and is expected in capitals in the reading.
    entries.push_back({"e" + std::to_string(i),
                       "kpm",
                       "2024-01-05",
                       "第" + std::to_string(i) + "条",
                       {},
                       {},
                       ""});
  }
  serveFeed(entries);
  openReadable();
  ASSERT_TRUE(waitIdle());
  QAccessibleInterface* list = findAccessible(
      QAccessible::queryAccessibleInterface(&screen().window()),
      [](QAccessibleInterface* object) { return object->role() == QAccessible::List; });
  ASSERT_NE(list, nullptr);
  // Must count the rows of the feed and not just the ones built. The indices run from 0 to 39, so
  // child(39) below is the last row.
  ASSERT_EQ(list->childCount(), 40);
  QAccessibleInterface* first = list->child(0);
  QAccessibleInterface* last = list->child(39);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  // These two checks make sure the test compares what it means to: the first row in view and the
  // last one outside it. If all 40 rows fitted the window, the second would fail.
  EXPECT_FALSE(first->state().invisible);
  EXPECT_TRUE(last->state().invisible);
  EXPECT_EQ(describe(first).toStdString(), "ListItem \"KPM，第0条\" (1月5日 星期五) [focused]");
  EXPECT_EQ(describe(last).toStdString(), "ListItem \"KPM，第39条\" (1月5日 星期五)");
  // The way back from object to index has to agree with child(39), also for a row that is out of
  // view.
  EXPECT_EQ(list->indexOfChild(last), 39);
}

// A refresh that brings nothing new says nothing: the focused row stays the same object, so a
// reader is not told of a focus that moved to it again (it read the row once more).
TEST_F(AccessibilityTest, ARefreshThatChangesNothingMovesNoFocus) {
  listEntries();
  ScreenHarness::settle();
  QAccessibleInterface* row =
      findAccessible(&screen().window(), QStringLiteral("ListItem"), QStringLiteral("KPM，发布"));
  ASSERT_NE(row, nullptr);
  // Moves the focus as a reader would, through the accessible object, and not by a key or a click.
  row->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
  ScreenHarness::settle();
  // Without the focus on the row, the check at the end could pass for the wrong reason.
  ASSERT_TRUE(row->state().focused);
  // Created after the focus has been set, so that setting it is not recorded. The refresh gets the
  // same feed as the first load, and the list of focus events has to stay empty.
  const AccessibilityEvents events;
  store().startRefresh();
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(events.linesOf(QAccessible::Focus).join(u'\n').toStdString(), "");
}

// Qt Quick does not tell a reader that a menu item is disabled in this Qt, so a reader meets
// only the actions that would do something, as the phone's edit menu shows only those.
TEST_F(AccessibilityTest, TheEditMenuReadsAsAMenuOfWhatItWouldDo) {
  listEntries();
  ASSERT_TRUE(openSettings());
  QQuickItem* field = shown(QStringLiteral("apiBaseField"));
  // The middle of the field, turned from the field's own coordinates into those of the scene,
  // which the click is given in.
  screen().rightClickAt(field->mapToScene(QPointF(field->width() / 2, field->height() / 2)));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return isShown(QStringLiteral("editMenuItem")); }, kWaitLimitMs));
  ScreenHarness::settle();
  QAccessibleInterface* menu = findAccessible(
      QAccessible::queryAccessibleInterface(&screen().window()),
      [](QAccessibleInterface* object) { return object->role() == QAccessible::PopupMenu; });
  // The menu is looked up from the window by its role, so this also fails when the menu is on the
  // screen but has another role for a reader.
  ASSERT_NE(menu, nullptr) << reading().join(u'\n').toStdString();
  // The reading of the whole menu is compared, so any further item would fail the test, not only a
  // missing one.
  EXPECT_EQ(readingOf(menu).join(u'\n').toStdString(), "MenuItem \"全选\"");
}

}  // namespace
}  // namespace quillnest::testing
