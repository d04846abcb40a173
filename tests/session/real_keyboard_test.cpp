// The real app, as its own process on an X server with a window manager, driven by real key
// presses (xdotool): the command keys, and Tab through the controls. What the keys did is read
// back from the server's requests, the process's exit, and the app's accessible tree, where a
// screen reader also sees which control has the focus.

#include "tests/session/reader_session.h"
#include "tests/testkit/entries.h"
#include "tests/testkit/test_support.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

const std::vector<DiaryEntryFields> kEntries = {
    {"fix", "wren", "2024-01-05", "星期几的问题修好了", {"找到原因"}, {}, ""},
    {"ship", "kpm", "2024-01-05", "发布", {}, {}, ""},
};

class RealKeyboardTest : public ReaderSessionTest {
 protected:
  void SetUp() override {
    reply_ = ScriptedReply::ok(feedJson(kEntries));
    ReaderSessionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::optional<QString> window = x11_.waitForWindowOf(app_->pid());
    ASSERT_TRUE(window);
    window_ = *window;
    // The list is there, and the first refresh is over.
    ASSERT_TRUE(waitForTree([](const AtspiNode& root) {
      return findNode(root, QStringLiteral("list item"), QStringLiteral("KPM，发布")) != nullptr;
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requestCount() == 1; }, kWaitLimitMs));
    x11_.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window_});
  }

  // Presses `keys` ("Tab", "ctrl+comma"...) on the keyboard, in the window that has the focus.
  void press(const QString& keys) { x11_.xdotool({QStringLiteral("key"), keys}); }

  // The control that has the focus, as a reader names it: the last focused object in reading
  // order (the ones around it that hold the focus come before it).
  QString focused() {
    QString name = QStringLiteral("<none>");
    const AtspiNode root = reader_->read(application_);
    for (const AtspiNode* node : flatten(root)) {
      if (node->states.contains(QStringLiteral("focused")) && !node->name.isEmpty()) {
        name = node->name;
      }
    }
    return name;
  }
  // Waits for the focus to reach `name`; the focused control's name then, or at the time out.
  QString focusAfter(const QString& keys, const QString& name) {
    press(keys);
    QString now;
    (void)QTest::qWaitFor(
        [&] {
          now = focused();
          return now == name;
        },
        kWaitLimitMs);
    return now;
  }
  bool sheetShown() {
    return findNode(reader_->read(application_), QStringLiteral("text"),
                    QStringLiteral("服务器地址")) != nullptr;
  }

  QString window_;
};

TEST_F(RealKeyboardTest, TabGoesThroughTheControlsInReadingOrderAndShiftTabBack) {
  const QStringList order = {QStringLiteral("刷新"), QStringLiteral("设置"),
                             QStringLiteral("KPM，发布")};
  QStringList forward;
  for (const QString& name : order + order.mid(0, 1)) {
    forward.append(focusAfter(QStringLiteral("Tab"), name));
  }
  EXPECT_EQ(forward.join(u' ').toStdString(), (order + order.mid(0, 1)).join(u' ').toStdString());

  QStringList backward;
  for (const QString& name : {order.at(2), order.at(1), order.at(0)}) {
    backward.append(focusAfter(QStringLiteral("shift+Tab"), name));
  }
  EXPECT_EQ(backward.join(u' ').toStdString(), "KPM，发布 设置 刷新");

  // The sheet opens with the focus in its address field; Tab goes round its three controls and
  // no further.
  ASSERT_EQ(focusAfter(QStringLiteral("Tab"), QStringLiteral("设置")), "设置");
  press(QStringLiteral("Return"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheetShown(); }, kWaitLimitMs));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return focused() == QStringLiteral("服务器地址"); }, kWaitLimitMs))
      << focused().toStdString();
  QStringList inSheet;
  for (const QString& name : {QStringLiteral("测试连接"), QStringLiteral("完成"),
                              QStringLiteral("服务器地址"), QStringLiteral("测试连接")}) {
    inSheet.append(focusAfter(QStringLiteral("Tab"), name));
  }
  EXPECT_EQ(inSheet.join(u' ').toStdString(), "测试连接 完成 服务器地址 测试连接");
}

TEST_F(RealKeyboardTest, TheArrowsMoveThroughTheRowsAndEnterOpensOne) {
  for (int i = 0; i < 3; ++i) press(QStringLiteral("Tab"));
  ASSERT_EQ(focusAfter(QStringLiteral("Down"), QStringLiteral("阿竹，星期几的问题修好了，1 成就")),
            "阿竹，星期几的问题修好了，1 成就");
  press(QStringLiteral("Return"));
  EXPECT_TRUE(waitForTree([](const AtspiNode& root) {
    return findNode(root, QStringLiteral("heading"), QStringLiteral("阿竹")) != nullptr;
  }));
  press(QStringLiteral("Escape"));
  EXPECT_TRUE(waitForTree([](const AtspiNode& root) {
    return findNode(root, QStringLiteral("heading"), QStringLiteral("日记")) != nullptr;
  }));
}

class RealCommandKeyTest;

struct CommandCase {
  std::string name;
  QString keys;
  std::function<bool(RealCommandKeyTest&)> done;
};
void PrintTo(const CommandCase& command, std::ostream* out) { *out << command.name; }

class RealCommandKeyTest : public RealKeyboardTest,
                           public ::testing::WithParamInterface<CommandCase> {
 public:
  bool requested(int count) {
    return QTest::qWaitFor([&] { return server_.requestCount() == count; }, kWaitLimitMs);
  }
  bool exitedCleanly() {
    return app_->waitForExit(kPatience) && !app_->crashed() && app_->exitCode() == 0;
  }
  using RealKeyboardTest::press;
  using RealKeyboardTest::sheetShown;
};

TEST_P(RealCommandKeyTest, DoesWhatItSays) {
  press(GetParam().keys);
  EXPECT_TRUE(GetParam().done(*this)) << app_->output().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RealCommandKeyTest,
    ::testing::Values(
        CommandCase{"F5Refreshes", QStringLiteral("F5"),
                    [](RealCommandKeyTest& t) { return t.requested(2); }},
        CommandCase{"CtrlRRefreshes", QStringLiteral("ctrl+r"),
                    [](RealCommandKeyTest& t) { return t.requested(2); }},
        CommandCase{"CtrlCommaOpensTheSettingsAndEscapeClosesThem", QStringLiteral("ctrl+comma"),
                    [](RealCommandKeyTest& t) {
                      if (!QTest::qWaitFor([&] { return t.sheetShown(); }, kWaitLimitMs))
                        return false;
                      t.press(QStringLiteral("Escape"));
                      return QTest::qWaitFor([&] { return !t.sheetShown(); }, kWaitLimitMs);
                    }},
        CommandCase{"CtrlWClosesTheWindowAndSoEndsTheApp", QStringLiteral("ctrl+w"),
                    [](RealCommandKeyTest& t) { return t.exitedCleanly(); }},
        CommandCase{"CtrlQQuits", QStringLiteral("ctrl+q"),
                    [](RealCommandKeyTest& t) { return t.exitedCleanly(); }}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quillnest::testing
