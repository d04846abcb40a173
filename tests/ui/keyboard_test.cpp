// The screens with a keyboard, as a desktop user has it: the refresh, settings, close and back
// keys, Tab through every control in reading order with a ring around the focused one, Space
// and Enter pressing it, and the arrow, page and end keys moving through the rows.

#include "tests/ui/screen_test.h"

#include "screens/entry_presentation.h"

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>
#include <string>
#include <utility>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

// The default feed of listEntries(). The cases below open the entry "fix", so it has to stay among
// these.
const std::vector<DiaryEntryFields> kEntries = {
    {"fix", "wren", "2024-01-05", "星期几的问题修好了", {"找到原因"}, {}, "明天发版。"},
    {"ship", "kpm", "2024-01-05", "发布", {}, {}, ""},
    {"test", "小周", "2024-01-04", "回归", {}, {}, ""},
};

struct Key {
  int key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The helpers are public, and the using-declarations below make ScreenTest's names public too,
// because the functions and lambdas of the command cases are not members and reach the screens
// through a KeyboardTest reference.
class KeyboardTest : public ScreenTest {
 public:
  // The feed is served before the screens open, so that the first load finds it. A failed ASSERT
  // here leaves only this helper, and the calling test goes on.
  void listEntries(const std::vector<DiaryEntryFields>& entries = kEntries) {
    serveFeed(entries);
    open();
    ASSERT_TRUE(waitIdle());
    ScreenHarness::settle();
  }
  // Opens with no feed set up by this helper, which leaves the list without entries.
  void emptyList() {
    open();
    ASSERT_TRUE(waitIdle());
  }
  void press(Key key) {
    screen().pressKey(key.key, key.modifiers);
    ScreenHarness::settle(100ms);
  }
  // The control that has the keyboard focus: its name, and a row's entry.
  QString focused() {
    for (QQuickItem* item = screen().window().activeFocusItem(); item != nullptr;
         item = item->parentItem()) {
      if (item->objectName() == u"diaryRow") return QStringLiteral("diaryRow:") + entryIdOf(item);
      if (!item->objectName().isEmpty()) return item->objectName();
    }
    return QStringLiteral("<none>");
  }
  QString shownEntryTitle() { return textOf(shown(QStringLiteral("detailTitle"))); }
  // The number of feed requests just before the key is pressed, set by the test body and compared
  // against by refreshed() and notRefreshed().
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

bool refreshed(KeyboardTest& t) { return t.waitForRequests(t.requestsBefore + 1); }
// There is no event to wait for when nothing should happen, so this allows 300 ms in which an
// unwanted request would show up, then compares the counts.
bool notRefreshed(KeyboardTest& t) {
  ScreenHarness::settle(300ms);
  return t.feedRequests() == t.requestsBefore;
}

// A command key: what it does from a state of the screens.
struct CommandCase {
  // Also the test's name in GoogleTest, so it must be unique and made of letters, digits and
  // underscores only.
  std::string name;
  std::function<void(KeyboardTest&)> reach;
  Key key;
  std::function<bool(KeyboardTest&)> done;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in its messages instead
// of the struct's raw bytes.
void PrintTo(const CommandCase& command, std::ostream* out) { *out << command.name; }

// WithParamInterface rather than TestWithParam, since KeyboardTest already derives from
// ::testing::Test and a second copy of that base would be ambiguous.
class CommandKeyTest : public KeyboardTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandKeyTest, DoesWhatItsButtonDoes) {
  GetParam().reach(*this);
  ScreenHarness::settle();
  // Counted after the screens have settled, so that the requests made by opening them are not
  // taken for the key's doing.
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
                      // The sheet may take longer to appear than the short settling in press(), so
                      // this case polls for its field.
                      return ScreenHarness::spinUntil([&] { return t.isShown("apiBaseField"); });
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
                      // The tap puts the focus in the text field, which then sees Escape first.
                      // The case checks that the key still closes the sheet from there.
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
                      return ScreenHarness::spinUntil([&] { return t.rootShown(); });
                    }},
        CommandCase{"CtrlWClosesTheWindow",
                    [](KeyboardTest& t) { t.listEntries(); },
                    {Qt::Key_W, Qt::ControlModifier},
                    [](KeyboardTest& t) {
                      return ScreenHarness::spinUntil(
                          [&] { return !t.screen().window().isVisible(); });
                    }}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quillnest::testing
