// The screens with a keyboard, as a desktop user has it: the refresh, settings, close and back
// keys, Tab through every control in reading order with a ring around the focused one, Space
// and Enter pressing it, and the arrow, page and end keys moving through the rows.

#include "tests/screens_offscreen/screen_test.h"

#include "screens/entry_presentation.h"
#include "screens/framework/key_repeats.h"

#include <QColor>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

// The order here is not the order of the rows: `fix` comes first, yet the cases below expect the
// first row that Tab reaches to be `ship`. They refer to entries by these ids and titles, so
// change both together.
const std::vector<DiaryEntryFields> kEntries = {
    {"fix", "wren", "2024-01-05", "星期几的问题修好了", {"找到原因"}, {}, "明天发版。"},
    {"ship", "kpm", "2024-01-05", "发布", {}, {}, ""},
    {"test", "小周", "2024-01-04", "回归", {}, {}, ""},
};

// The modifiers have a default, so a case can give a bare key as `{Qt::Key_F5}`.
struct Key {
  int key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The members are public and the base's are re-exported because the cases below are free functions
// and lambdas that work on the fixture from outside.
class KeyboardTest : public ScreenTest {
 public:
  // Returns with the first load finished, so a request counted after this was caused by the test.
  // A fatal failure in here ends only this function, not its caller.
  void listEntries(const std::vector<DiaryEntryFields>& entries = kEntries) {
    serveFeed(entries);
    open();
    ASSERT_TRUE(waitIdle());
  }
  void emptyList() {
    open();
    ASSERT_TRUE(waitIdle());
  }
  // Settles after every key, so that a check or another key straight after it sees what this one
  // did.
  void press(Key key) {
    screen().pressKey(key.key, key.modifiers);
    ScreenHarness::settle();
  }
  // The control that has the keyboard focus: its name, and a row's entry.
  QString focused() {
    // The item with the focus may be an unnamed part of a control, so the nearest ancestor with a
    // name answers for it. All rows share one object name, hence the entry's id: `diaryRow:ship`.
    for (QQuickItem* item = screen().window().activeFocusItem(); item != nullptr;
         item = item->parentItem()) {
      if (item->objectName() == u"diaryRow") return QStringLiteral("diaryRow:") + entryIdOf(item);
      if (!item->objectName().isEmpty()) return item->objectName();
    }
    return QStringLiteral("<none>");
  }
  QString shownEntryTitle() { return textOf(shown(QStringLiteral("detailTitle"))); }
  // The number of feed requests just before the key under test. A test has to set it before it
  // calls `refreshed` or `notRefreshed`, which measure against it.
  int requestsBefore = 0;

  using ScreenTest::detailShown;
  using ScreenTest::feedRequests;
  using ScreenTest::isShown;
  using ScreenTest::open;
  using ScreenTest::openEntry;
  using ScreenTest::openSettings;
  using ScreenTest::rootShown;
  using ScreenTest::screen;
  using ScreenTest::serve;
  using ScreenTest::showSettingsFlag;
  using ScreenTest::store;
  using ScreenTest::waitForRequests;
  using ScreenTest::waitIdle;
};

// Waits, since the request arrives some time after the key. With one request from the first load,
// it waits for the second.
bool refreshed(KeyboardTest& t) { return t.waitForRequests(t.requestsBefore + 1); }
// A refresh starts as the key is handled, so once the screens are still and no refresh is in
// flight, any that the key started has been served.
bool notRefreshed(KeyboardTest& t) {
  ScreenHarness::settle();
  return t.waitIdle() && t.feedRequests() == t.requestsBefore;
}

// A command key: what it does from a state of the screens.
struct CommandCase {
  // `reach` brings the screens to the starting state, and `done` judges the outcome after the key.
  // `done` may wait, and does so where the effect takes time to show.
  std::string name;
  std::function<void(KeyboardTest&)> reach;
  Key key;
  std::function<bool(KeyboardTest&)> done;
};
void PrintTo(const CommandCase& command, std::ostream* out) { *out << command.name; }

class CommandKeyTest : public KeyboardTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandKeyTest, DoesWhatItsButtonDoes) {
  GetParam().reach(*this);
  // The key must not arrive while a sheet or a detail is still on its way in. The count is taken
  // after that, so the requests made while reaching the state are not put down to the key.
  ScreenHarness::settle();
  requestsBefore = feedRequests();
  press(GetParam().key);
  EXPECT_TRUE(GetParam().done(*this));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CommandKeyTest,
    ::testing::Values(
        CommandCase{
            "F5Refreshes", [](KeyboardTest& t) { t.listEntries(); }, {Qt::Key_F5}, refreshed},
        CommandCase{"CtrlRRefreshes",
                    [](KeyboardTest& t) { t.listEntries(); },
                    {Qt::Key_R, Qt::ControlModifier},
                    refreshed},
        CommandCase{"F5RefreshesTheEmptyState",
                    [](KeyboardTest& t) { t.emptyList(); },
                    {Qt::Key_F5},
                    refreshed},
        CommandCase{"F5DoesNothingBehindTheSheet",
                    [](KeyboardTest& t) {
                      t.listEntries();
                      t.openSettings();
                    },
                    {Qt::Key_F5},
                    notRefreshed},
        CommandCase{"F5DoesNothingOnADetail",
                    [](KeyboardTest& t) {
                      t.listEntries();
                      t.openEntry("fix");
                    },
                    {Qt::Key_F5},
                    notRefreshed},
        CommandCase{"CtrlCommaOpensTheSettings",
                    [](KeyboardTest& t) { t.listEntries(); },
                    {Qt::Key_Comma, Qt::ControlModifier},
                    [](KeyboardTest& t) {
                      return QTest::qWaitFor([&] { return t.isShown("apiBaseField"); },
                                             kWaitLimitMs);
                    }},
        CommandCase{"EscapeClosesTheSheet",
                    [](KeyboardTest& t) {
                      t.listEntries();
                      t.openSettings();
                    },
                    {Qt::Key_Escape},
                    [](KeyboardTest& t) { return !t.showSettingsFlag() && t.rootShown(); }},
        CommandCase{"EscapeInTheAddressFieldClosesTheSheet",
                    [](KeyboardTest& t) {
                      t.listEntries();
                      t.openSettings();
                      // A click in the text field, so that Escape is pressed while the input has
                      // the focus and has to get past it to the sheet.
                      t.screen().tap(t.screen().find("apiBaseField"));
                    },
                    {Qt::Key_Escape},
                    [](KeyboardTest& t) { return !t.showSettingsFlag(); }},
        CommandCase{"EscapeWithNoSheetGoesBack",
                    [](KeyboardTest& t) {
                      t.listEntries();
                      t.openEntry("fix");
                    },
                    {Qt::Key_Escape},
                    [](KeyboardTest& t) {
                      // Going back takes a while, so this waits for the root instead of looking
                      // once.
                      return QTest::qWaitFor([&] { return t.rootShown(); }, kWaitLimitMs);
                    }},
        CommandCase{"CtrlWClosesTheWindow",
                    [](KeyboardTest& t) { t.listEntries(); },
                    {Qt::Key_W, Qt::ControlModifier},
                    [](KeyboardTest& t) {
                      return QTest::qWaitFor([&] { return !t.screen().windowShown(); },
                                             kWaitLimitMs);
                    }}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

// Tab, from where the screen puts the focus, goes through the screen's controls in reading order
// and round to the first again; from there Shift+Tab goes the other way round.
struct TabCase {
  // `order` starts with the control that the first Tab reaches, which is the one after the initial
  // focus and not necessarily the first on the screen.
  std::string name;
  std::function<void(KeyboardTest&)> reach;
  QStringList order;  // the focused control after each Tab, once round
};
void PrintTo(const TabCase& tab, std::ostream* out) { *out << tab.name; }

class TabOrderTest : public KeyboardTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabOrderTest, GoesThroughEveryControlInReadingOrder) {
  GetParam().reach(*this);
  ScreenHarness::settle();
  const QStringList& order = GetParam().order;
  QStringList forward;
  // One Tab more than there are controls, to see the focus come round: for controls a, b and c the
  // expected keys give a b c a.
  for (qsizetype i = 0; i < order.size() + 1; ++i) {
    press({Qt::Key_Tab});
    forward.append(focused());
  }
  EXPECT_EQ(forward.join(u' ').toStdString(), (order + order.mid(0, 1)).join(u' ').toStdString());

  QStringList backward;
  // The extra Tab above left the focus on the first control, so going back starts by wrapping to
  // the last: from a, the steps are c b a, which is `order` reversed.
  for (qsizetype i = 0; i < order.size(); ++i) {
    // Qt reports Shift+Tab as a key of its own, `Key_Backtab`, with the Shift modifier still set.
    press({Qt::Key_Backtab, Qt::ShiftModifier});
    backward.append(focused());
  }
  QStringList reversed = order;
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(backward.join(u' ').toStdString(), reversed.join(u' ').toStdString());
}

// The rows are a single stop together: three entries are listed, but only one row appears in the
// order, and the arrow keys move between the rows. A control added to a screen has to be added to
// its order here, and the Tab counts of the press cases below shift with it.
INSTANTIATE_TEST_SUITE_P(
    Screens, TabOrderTest,
    ::testing::Values(TabCase{"RootList",
                              [](KeyboardTest& t) { t.listEntries(); },
                              {"refreshButton", "settingsButton", "diaryRow:ship"}},
                      TabCase{"RootEmpty",
                              [](KeyboardTest& t) { t.emptyList(); },
                              {"refreshButton", "settingsButton", "reloadButton"}},
                      TabCase{"RootLoadingSkipsTheDisabledRefresh",
                              [](KeyboardTest& t) {
                                // The feed request gets no answer, so the screen stays in its
                                // loading state with the refresh button disabled. That is also why
                                // this case opens the window itself: `listEntries` would wait for
                                // a load that does not end.
                                t.serve(ScriptedReply::silence());
                                t.open();
                              },
                              {"settingsButton"}},
                      TabCase{"Detail",
                              [](KeyboardTest& t) {
                                t.listEntries();
                                t.openEntry("fix");
                              },
                              {"backButton", "detailDocument"}},
                      TabCase{"SettingsKeepsTheFocusInTheSheet",
                              [](KeyboardTest& t) {
                                // The sheet opens with the focus in the address field, so the
                                // first Tab goes on to the test button and the field comes last.
                                // Nothing from the screen behind the sheet appears in the order.
                                t.listEntries();
                                t.openSettings();
                              },
                              {"testButton", "doneButton", "apiBaseField"}}),
    [](const ::testing::TestParamInfo<TabCase>& info) { return info.param.name; });

// Space, Return and Enter press the focused control.
struct PressCase {
  std::string name;
  std::function<void(KeyboardTest&)> reach;
  // Follows from the orders above: on the root, 1 is refresh, 2 the gear and 3 the first row or,
  // with no entries, the reload button; in the sheet, 1 is the test button and 2 is done.
  int tabs;  // from where the screen puts the focus, to reach the control
  Key key;
  std::function<bool(KeyboardTest&)> done;
};
void PrintTo(const PressCase& press, std::ostream* out) { *out << press.name; }

class KeyPressTest : public KeyboardTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(KeyPressTest, PressesTheFocusedControl) {
  GetParam().reach(*this);
  ScreenHarness::settle();
  for (int i = 0; i < GetParam().tabs; ++i) press({Qt::Key_Tab});
  // Counted after the Tabs, so that only a request caused by the key itself can satisfy
  // `refreshed`.
  requestsBefore = feedRequests();
  press(GetParam().key);
  EXPECT_TRUE(GetParam().done(*this)) << "focused: " << focused().toStdString();
}

// The address field stands for the whole sheet: once it is shown, the sheet is open.
bool settingsShown(KeyboardTest& t) {
  return QTest::qWaitFor([&] { return t.isShown("apiBaseField"); }, kWaitLimitMs);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, KeyPressTest,
    ::testing::Values(
        PressCase{"SpaceOnRefresh",
                  [](KeyboardTest& t) { t.listEntries(); },
                  1,
                  {Qt::Key_Space},
                  refreshed},
        PressCase{"ReturnOnRefresh",
                  [](KeyboardTest& t) { t.listEntries(); },
                  1,
                  {Qt::Key_Return},
                  refreshed},
        PressCase{"EnterOnTheGear",
                  [](KeyboardTest& t) { t.listEntries(); },
                  2,
                  {Qt::Key_Enter},
                  settingsShown},
        PressCase{
            "SpaceOnReload", [](KeyboardTest& t) { t.emptyList(); }, 3, {Qt::Key_Space}, refreshed},
        PressCase{"ReturnOnARowOpensIt",
                  [](KeyboardTest& t) { t.listEntries(); },
                  3,
                  {Qt::Key_Return},
                  [](KeyboardTest& t) {
                    // The third Tab reaches the row of `ship`, so its title is the one expected,
                    // not that of the entry that comes first in the feed.
                    return QTest::qWaitFor([&] { return t.detailShown(); }, kWaitLimitMs) &&
                           t.shownEntryTitle() == "发布";
                  }},
        PressCase{"SpaceOnBack",
                  [](KeyboardTest& t) {
                    t.listEntries();
                    t.openEntry("fix");
                  },
                  1,
                  {Qt::Key_Space},
                  [](KeyboardTest& t) {
                    return QTest::qWaitFor([&] { return t.rootShown(); }, kWaitLimitMs);
                  }},
        PressCase{"ReturnOnDone",
                  [](KeyboardTest& t) {
                    t.listEntries();
                    t.openSettings();
                  },
                  2,
                  {Qt::Key_Return},
                  [](KeyboardTest& t) { return !t.showSettingsFlag(); }},
        PressCase{"SpaceOnTestConnection",
                  [](KeyboardTest& t) {
                    // The connection test asks the server for the feed as well, so `refreshed` can
                    // judge it by the same count of requests.
                    t.listEntries();
                    t.openSettings();
                  },
                  1,
                  {Qt::Key_Space},
                  refreshed}),
    [](const ::testing::TestParamInfo<PressCase>& info) { return info.param.name; });

TEST_F(KeyboardTest, TheFocusedControlAloneHasARingInTheTint) {
  listEntries();
  const QColor tint(0x00, 0x7A, 0xFF);  // the light scheme's tint
  // Each pass presses Tab once, so the names have to follow the Tab order of the root. All rows
  // have the same object name, so the last pass accepts a ring on any of them.
  for (const char* control : {"refreshButton", "settingsButton", "diaryRow"}) {
    press({Qt::Key_Tab});
    // With no ring at all this loop would pass without checking anything; the count after it
    // catches that, as well as a second ring.
    for (QQuickItem* ring : screen().findAll(QStringLiteral("focusRing"))) {
      const QObject* owner = ring->property("control").value<QObject*>();
      ASSERT_NE(owner, nullptr);
      EXPECT_EQ(owner->objectName(), QString::fromLatin1(control))
          << "a ring on a control without focus";
      // `border` is a grouped QML property: reading it gives an object, and the colour is a
      // property of that object.
      EXPECT_EQ(ring->property("border").value<QObject*>()->property("color").value<QColor>(),
                tint);
    }
    EXPECT_EQ(screen().findAll(QStringLiteral("focusRing")).size(), 1u) << control;
  }
}

// Many rows, more than the window shows.
std::vector<DiaryEntryFields> manyEntries() {
  std::vector<DiaryEntryFields> entries;
  for (int i = 0; i < 40; ++i) {
    // The number is padded to two digits, so that 5 gives `e05` and the ids sort as text in the
    // order of the rows. The comparisons in the paging test depend on this.
    const QString id = QStringLiteral("e%1").arg(i, 2, 10, QLatin1Char('0'));
    entries.push_back(
        {id.toStdString(), "kpm", "2024-01-05", "第" + std::to_string(i) + "条", {}, {}, ""});
  }
  return entries;
}

class RowKeysTest : public KeyboardTest {
 protected:
  void SetUp() override {
    KeyboardTest::SetUp();
    listEntries(manyEntries());
    // Past refresh and settings to the first row. The check after it is fatal, and GoogleTest does
    // not run a test whose SetUp failed fatally, so every test here starts on row e00.
    for (int i = 0; i < 3; ++i) press({Qt::Key_Tab});
    ASSERT_EQ(focused(), "diaryRow:e00");
  }
  // The focused row is shown whole inside the list.
  bool focusedRowInSight() {
    QQuickItem* list = shown(QStringLiteral("diaryList"));
    QQuickItem* row = screen().window().activeFocusItem();
    // Mapped into the list's own coordinates, where 0 to its height is the part in view wherever
    // it has scrolled. The half point allows for rounding: in a list 600 high, a row ending at
    // 600.4 is in sight and one ending at 601 is not.
    const QRectF inList = row->mapRectToItem(list, QRectF(0, 0, row->width(), row->height()));
    return inList.top() >= -0.5 && inList.bottom() <= list->height() + 0.5;
  }
};

TEST_F(RowKeysTest, ArrowsPageAndEndKeysMoveBetweenRowsAndKeepTheRowInSight) {
  press({Qt::Key_Down});
  EXPECT_EQ(focused(), "diaryRow:e01");
  press({Qt::Key_Up});
  EXPECT_EQ(focused(), "diaryRow:e00");
  press({Qt::Key_Up});
  EXPECT_EQ(focused(), "diaryRow:e00") << "nothing above the first row";

  press({Qt::Key_End});
  EXPECT_EQ(focused(), "diaryRow:e39");
  EXPECT_TRUE(focusedRowInSight());
  press({Qt::Key_Home});
  EXPECT_EQ(focused(), "diaryRow:e00");
  EXPECT_TRUE(focusedRowInSight());

  press({Qt::Key_PageDown});
  // How many rows make a page depends on the window, so only bounds are checked, by comparing
  // text: `diaryRow:e12` lies between `diaryRow:e05` and `diaryRow:e39`.
  const QString pageDown = focused();
  EXPECT_GT(pageDown, QStringLiteral("diaryRow:e05")) << "a page is more than a few rows";
  EXPECT_LT(pageDown, QStringLiteral("diaryRow:e39"));
  EXPECT_TRUE(focusedRowInSight());
  press({Qt::Key_PageUp});
  EXPECT_EQ(focused(), "diaryRow:e00");
}

TEST_F(RowKeysTest, EnterOpensTheFocusedRowAndEscapeBringsTheFocusBackToIt) {
  press({Qt::Key_Down});
  press({Qt::Key_Down});
  press({Qt::Key_Enter});
  ASSERT_TRUE(QTest::qWaitFor([&] { return detailShown(); }, kWaitLimitMs));
  ScreenHarness::settle();
  EXPECT_EQ(shownEntryTitle(), "第2条");
  // Keys now reach the detail, not the rows hidden behind it.
  press({Qt::Key_Down});
  // If the list behind still got the keys, Down would move from e02 to e03 and Return would open
  // 第3条, which the title check would show.
  press({Qt::Key_Return});
  EXPECT_EQ(shownEntryTitle(), "第2条");

  press({Qt::Key_Escape});
  ASSERT_TRUE(QTest::qWaitFor([&] { return rootShown(); }, kWaitLimitMs));
  // The focus is read only once the screens are still, since the root can be shown before the way
  // back has finished.
  ScreenHarness::settle();
  EXPECT_EQ(focused(), "diaryRow:e02");
}

// An entry longer than the window: the keys scroll it, as they scroll a page on a desktop.
TEST_F(KeyboardTest, TheKeysScrollALongEntry) {
  std::string body;
  for (int i = 0; i < 200; ++i) body += "很长的一段正文。";
  listEntries({{"long", "wren", "2024-01-05", "长", {}, {}, body}});
  ASSERT_TRUE(openEntry("long"));
  QQuickItem* scroll = shown(QStringLiteral("detailScroll"));
  // Reads the position afresh on each call, so every check sees the effect of the key before it.
  auto top = [&] { return scroll->property("contentY").toDouble(); };
  // The furthest the view can scroll: content 2000 high in a view of 600 gives 1400.
  const double bottom = scroll->property("contentHeight").toDouble() - scroll->height();
  // Makes sure that the content is more than two views high. Otherwise the end could cut Page Down
  // short, and the check of its distance would fail for want of text.
  ASSERT_GT(bottom, scroll->height());

  press({Qt::Key_Down});
  const double line = top();
  EXPECT_GT(line, 0);
  press({Qt::Key_PageDown});
  // Measured from where the Down key left the view, so that the arrow's own step does not count
  // towards the page.
  EXPECT_GT(top() - line, scroll->height() / 2);
  press({Qt::Key_End});
  EXPECT_DOUBLE_EQ(top(), bottom);
  press({Qt::Key_Down});
  EXPECT_DOUBLE_EQ(top(), bottom) << "no scrolling past the end";
  press({Qt::Key_PageUp});
  EXPECT_LT(top(), bottom);
  press({Qt::Key_Home});
  EXPECT_DOUBLE_EQ(top(), 0);
  press({Qt::Key_Up});
  EXPECT_DOUBLE_EQ(top(), 0);
}

TEST_F(KeyboardTest, ClosingTheSheetBringsTheFocusBackToWhatOpenedIt) {
  listEntries();
  // The sheet has to be opened from the keyboard with the gear focused, since the focus is
  // expected to come back to exactly that control.
  press({Qt::Key_Tab});
  press({Qt::Key_Tab});
  ASSERT_EQ(focused(), "settingsButton");
  press({Qt::Key_Return});
  ASSERT_TRUE(QTest::qWaitFor([&] { return isShown("apiBaseField"); }, kWaitLimitMs));
  ScreenHarness::settle();
  // The sheet opens with the address to edit.
  EXPECT_EQ(focused(), "apiBaseField");
  // Moves the focus off the field first, so that closing is tried from another control than the
  // one the sheet opened on.
  press({Qt::Key_Tab});
  EXPECT_EQ(focused(), "testButton");
  press({Qt::Key_Escape});
  // Waits for the panel itself to be gone, and only then asks where the focus went.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !isShown("sheetPanel"); }, kWaitLimitMs));
  ScreenHarness::settle();
  EXPECT_EQ(focused(), "settingsButton");
}

TEST_F(KeyboardTest, TheFocusNeverStaysInTheAddressField) {
  listEntries();
  openSettings();
  screen().tap(shown(QStringLiteral("apiBaseField")));
  ASSERT_EQ(focused(), "apiBaseField");
  press({Qt::Key_Tab});
  EXPECT_EQ(focused(), "testButton");
  // The first step goes back from the test button into the field, and the second leaves it the
  // other way, round to the last control of the sheet.
  press({Qt::Key_Backtab, Qt::ShiftModifier});
  press({Qt::Key_Backtab, Qt::ShiftModifier});
  EXPECT_EQ(focused(), "doneButton");
}

// A screen reader's keys. Qt's accessibility bridge holds each key for the reader, then sends
// the window a copy of it: with the key's scan code, but with no time, so that every copy of a
// press comes at the time of the copy of the release before it. They are keys pressed anew, not
// a held key's repeats (which would leave Return unheard on a row after its first press).
TEST(KeyRepeatsTest, KeysHandedBackByAScreenReaderAreNotTakenForRepeats) {
  // Keeps the repeat flag as the window receives it, after anything on the way has had the chance
  // to change it.
  struct Window : QWindow {
    std::vector<bool> repeats;  // of each press that reached the window
    void keyPressEvent(QKeyEvent* event) override { repeats.push_back(event->isAutoRepeat()); }
  };
  // Nothing is called on it: it has to exist before the first key is sent and for as long as keys
  // are, because what is tested is its effect on events passing through.
  KeyRepeats keyRepeats;
  Window window;
  constexpr quint32 kReturnScanCode = 36, kReturnKeySym = 0xff0d;
  for (int i = 0; i < 3; ++i) {
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      // A key event built by hand has the timestamp 0 and is not marked as a repeat. So each press
      // after the first carries the same time as the release before it, and a mark seen by the
      // window can only have been added on the way.
      QKeyEvent copy(type, Qt::Key_Return, Qt::NoModifier, kReturnScanCode, kReturnKeySym, 0);
      QCoreApplication::sendEvent(&window, &copy);
    }
  }
  // Three presses give three entries, since releases are not recorded. The comparison therefore
  // also shows that no press was swallowed.
  EXPECT_EQ(window.repeats, (std::vector<bool>{false, false, false}));
}

}  // namespace
}  // namespace quillnest::testing
