// The address field's edit menu: opened by a right click, a long press or the menu key, its
// five actions, each offered only when it would do something, and every change it makes to
// the address stored at once, as typing is.

#include "tests/screens_offscreen/screen_test.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

#include <functional>
#include <string>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

// The members are public, and two of the base's are re-exported, because the opening cases are
// free lambdas that drive the fixture through a reference.
class EditMenuTest : public ScreenTest {
 public:
  void SetUp() override {
    ScreenTest::SetUp();
    // The clipboard outlives a single test. Text left there by an earlier one would enable paste,
    // and with it change both the offered actions and where the Down key lands.
    QGuiApplication::clipboard()->clear();
    open();
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(openSettings());
    // The field can be looked up only once the settings sheet is open. The pointer is kept for the
    // whole test, so a test that closes the sheet must look the field up by name afterwards.
    field_ = shown(QStringLiteral("apiBaseField"));
  }

  QQuickItem* field() { return field_; }
  QPointF fieldCentre() {
    return field_->mapToScene(QPointF(field_->width() / 2, field_->height() / 2));
  }
  // There is no separate flag for the menu: it counts as open while at least one of its items is
  // shown.
  bool menuShown() { return !menuItems().empty(); }
  std::vector<QQuickItem*> menuItems() { return shownTopToBottom(QStringLiteral("editMenuItem")); }
  QStringList menuTexts() {
    QStringList texts;
    for (QQuickItem* item : menuItems()) texts.append(textOf(item));
    return texts;
  }
  QQuickItem* menuItem(const QString& text) {
    for (QQuickItem* item : menuItems()) {
      if (textOf(item) == text) return item;
    }
    return nullptr;
  }
  // The right click lands in the middle of the field, and the wait covers a menu that does not
  // appear at once.
  bool openMenu() {
    screen().rightClickAt(fieldCentre());
    return QTest::qWaitFor([&] { return menuShown(); }, kWaitLimitMs);
  }
  // Chooses `text` from a freshly opened menu; false when it is not there or not enabled.
  bool choose(const QString& text) {
    if (!openMenu()) return false;
    // `openMenu` returns as soon as one item is shown; settling lets the menu come to rest before
    // an item is looked up and tapped.
    ScreenHarness::settle();
    QQuickItem* item = menuItem(text);
    if (item == nullptr || !item->isEnabled()) return false;
    screen().tap(item);
    // Waiting until the menu is gone keeps a following `choose` from taking the items of this menu
    // for those of the one it opens.
    return QTest::qWaitFor([&] { return !menuShown(); }, kWaitLimitMs);
  }
  QString fieldText() { return textOf(field_); }
  QString selected() { return field_->property("selectedText").toString(); }

  using ScreenTest::screen;
  using ScreenTest::storedApiBase;

 private:
  QQuickItem* field_ = nullptr;
};

// One way to open the menu. `open` only starts it; the test waits for the menu itself.
struct OpeningCase {
  std::string name;
  std::function<void(EditMenuTest&)> open;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints.
void PrintTo(const OpeningCase& opening, std::ostream* out) { *out << opening.name; }

class EditMenuOpeningTest : public EditMenuTest,
                            public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(EditMenuOpeningTest, ShowsTheFiveActionsInOrder) {
  GetParam().open(*this);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menuShown(); }, kWaitLimitMs));
  // The texts are listed whether or not their items are enabled, so the order can be checked in
  // full with nothing selected and an empty clipboard.
  EXPECT_EQ(menuTexts().join(u' ').toStdString(), "剪切 复制 粘贴 全选 撤销");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EditMenuOpeningTest,
    ::testing::Values(OpeningCase{"RightClick",
                                  [](EditMenuTest& t) {
                                    t.screen().rightClickAt(t.fieldCentre());
                                  }},
                      OpeningCase{"LongPress",
                                  [](EditMenuTest& t) {
                                    // Start and end are the same point, so this is a touch held
                                    // still for 1200 ms and not a drag.
                                    t.screen().drag(t.fieldCentre(), t.fieldCentre(), 1200ms,
                                                    ScreenHarness::Pointer::Touch);
                                  }},
                      OpeningCase{"MenuKey",
                                  [](EditMenuTest& t) {
                                    // A key goes to the item with the focus, so the field is
                                    // tapped first; the pointer cases need no such step.
                                    t.screen().tap(t.field());
                                    t.screen().pressKey(Qt::Key_Menu);
                                  }},
                      OpeningCase{"ShiftF10",
                                  [](EditMenuTest& t) {
                                    t.screen().tap(t.field());
                                    t.screen().pressKey(Qt::Key_F10, Qt::ShiftModifier);
                                  }}),
    [](const ::testing::TestParamInfo<OpeningCase>& info) { return info.param.name; });

TEST_F(EditMenuTest, SelectAllThenCopyLeavesTheAddressAndCopiesIt) {
  const QString address = fieldText();
  ASSERT_TRUE(choose(QStringLiteral("全选")));
  EXPECT_EQ(selected(), address);
  // The field the menu was opened on has the focus, as a click in it gives.
  EXPECT_TRUE(field()->hasActiveFocus());
  // This opens the menu with a second right click, which has to leave the selection alone: without
  // one, copy would not be enabled and `choose` would return false.
  ASSERT_TRUE(choose(QStringLiteral("复制")));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
  EXPECT_EQ(fieldText(), address);
  EXPECT_EQ(storedApiBase(), address);
}

TEST_F(EditMenuTest, CutEmptiesTheFieldAndStoresTheEmptyAddress) {
  // Read before the cut, since afterwards neither the field nor the store has the address any
  // more.
  const QString address = fieldText();
  ASSERT_TRUE(choose(QStringLiteral("全选")));
  ASSERT_TRUE(choose(QStringLiteral("剪切")));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
  EXPECT_EQ(fieldText(), "");
  EXPECT_EQ(storedApiBase(), "");
}

TEST_F(EditMenuTest, PasteReplacesTheSelectionAndStoresTheAddress) {
  QGuiApplication::clipboard()->setText(QStringLiteral("https://例子.test/api"));
  ASSERT_TRUE(choose(QStringLiteral("全选")));
  ASSERT_TRUE(choose(QStringLiteral("粘贴")));
  EXPECT_EQ(fieldText(), "https://例子.test/api");
  EXPECT_EQ(storedApiBase(), "https://例子.test/api");
}

TEST_F(EditMenuTest, UndoTakesBackTheLastEditAndStoresTheAddress) {
  const QString address = fieldText();
  screen().tap(field());
  // The tap leaves the cursor where it landed, in the middle of the field. Without End the "/x"
  // could go inside the address and the check of the stored value would fail.
  screen().pressKey(Qt::Key_End);
  screen().type(QStringLiteral("/x"));
  // Shows that the typed text did reach the store, so that the last check proves undo wrote the
  // old address back and not that nothing was ever stored.
  ASSERT_EQ(storedApiBase(), address + "/x");
  ASSERT_TRUE(choose(QStringLiteral("撤销")));
  EXPECT_EQ(fieldText(), address);
  EXPECT_EQ(storedApiBase(), address);
}

TEST_F(EditMenuTest, OffersOnlyWhatWouldDoSomething) {
  // Nothing selected, nothing to paste, nothing to undo: select all alone.
  ASSERT_TRUE(openMenu());
  QStringList offered;
  for (QQuickItem* item : menuItems()) {
    if (item->isEnabled()) offered.append(textOf(item));
  }
  EXPECT_EQ(offered.join(u' ').toStdString(), "全选");
}

TEST_F(EditMenuTest, EscapeClosesTheMenuAndLeavesTheSheetUp) {
  ASSERT_TRUE(openMenu());
  screen().pressKey(Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !menuShown(); }, kWaitLimitMs));
  // Settling first gives a sheet that had wrongly begun to close the time to go, so that the next
  // check would notice it.
  ScreenHarness::settle();
  EXPECT_TRUE(isShown(QStringLiteral("apiBaseField")));
  screen().pressKey(Qt::Key_Escape);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return !isShown(QStringLiteral("apiBaseField")); }, kWaitLimitMs));
}

TEST_F(EditMenuTest, TheKeysMoveThroughTheMenuAndEnterChooses) {
  screen().tap(field());
  screen().pressKey(Qt::Key_Menu);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menuShown(); }, kWaitLimitMs));
  ScreenHarness::settle();
  // Down onto the first item that is enabled: select all.
  screen().pressKey(Qt::Key_Down);
  // Nothing is selected and the clipboard is empty, so cut, copy and paste are disabled: a single
  // Down passes over three items and Return chooses the fourth.
  screen().pressKey(Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !menuShown(); }, kWaitLimitMs));
  EXPECT_EQ(selected(), fieldText());
}

}  // namespace
}  // namespace quillnest::testing
