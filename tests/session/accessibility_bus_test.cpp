// The real app, as its own process, read and driven by a screen reader's side of AT-SPI on a
// private accessibility bus: what Orca would meet and do.

#include "harness/process_usage.h"
#include "tests/session/reader_session.h"
#include "tests/testkit/entries.h"
#include "tests/testkit/test_support.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

class AccessibilityBusTest : public ReaderSessionTest {
 protected:
  void SetUp() override {
    reply_ = ScriptedReply::ok(feedJson(readersDiary()));
    ReaderSessionTest::SetUp();
  }
  // Waits until the refresh under way has ended, which the refresh button shows: it is
  // disabled while one runs. (That the server has its request says nothing of its answer.)
  bool waitForRefreshToEnd() {
    return waitForTree([](const AtspiNode& root) {
      const AtspiNode* refresh =
          findNode(root, QStringLiteral("push button"), QStringLiteral("刷新"));
      return refresh != nullptr && !refresh->states.contains(QStringLiteral("disabled"));
    });
  }
  // Waits until all the app had to say has reached the reader: the app has gone quiet, then it
  // has answered a call, and the events queued meanwhile are taken (the bus hands on a sender's
  // messages in the order it sent them, so what it sent before the answer came before it).
  bool waitForAllHeard() {
    if (!waitUntilIdle(app_->pid(), 500ms, kPatience)) return false;
    (void)tree();
    QCoreApplication::processEvents();
    return true;
  }
};

// The whole tree, as a reader walks it, once the list is there: the list has the focus, at its
// first row, and the stack of screens around it is a plain container a reader passes through.
// The list holds the rows alone, so that a reader counts rows; the day headings are beside it.
TEST_F(AccessibilityBusTest, TheRootListReadsAsOnThePhone) {
  const QString expected = QStringLiteral(
      "application \"Quillnest\"\n"
      "  frame \"日记\"\n"
      "    push button \"刷新\" [focusable] {Press SetFocus}\n"
      "    heading \"日记\"\n"
      "    push button \"设置\" [focusable] {Press SetFocus}\n"
      "    filler [focused]\n"
      "      list\n"
      "        list item \"KPM，发布\" [focusable focused] {Press SetFocus}\n"
      "        list item \"阿竹，星期几的问题修好了，2 成就，1 问题\" [focusable] {Press "
      "SetFocus}\n"
      "        list item \"小周，回归，1 成就\" [focusable] {Press SetFocus}\n"
      "      heading \"1月5日 星期五\"\n"
      "      heading \"1月4日 星期四\"\n");
  waitForTree([&](const AtspiNode& root) { return render(root) == expected; });
  EXPECT_EQ(render(tree()).toStdString(), expected.toStdString());
}

TEST_F(AccessibilityBusTest, PressActionsDoWhatAClickDoes) {
  const QString row = QStringLiteral("阿竹，星期几的问题修好了，2 成就，1 问题");
  ASSERT_TRUE(waitForTree([&](const AtspiNode& root) {
    return findNode(root, QStringLiteral("list item"), row) != nullptr;
  })) << render(tree()).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requestCount() == 1; }, kWaitLimitMs));

  // A row opens its entry: a document named by its author, every text of it read in order; the
  // keys go to the entry now. The back button says where it goes back to.
  ASSERT_TRUE(reader_->doAction(findNode(tree(), QStringLiteral("list item"), row)->object,
                                QStringLiteral("Press")));
  const QString detail = QStringLiteral(
      "application \"Quillnest\"\n"
      "  frame \"日记\"\n"
      "    push button \"返回 日记\" [focusable] {Press SetFocus}\n"
      "    heading \"阿竹\"\n"
      "    filler [focused]\n"
      "      document \"阿竹\" [focusable focused]\n"
      "        label \"星期几的问题修好了\" [focusable] {SetFocus}\n"
      "        label \"2024-01-05\" [focusable] {SetFocus}\n"
      "        heading \"今天做成了\"\n"
      "        list\n"
      "          list item \"找到原因\"\n"
      "          list item \"写了测试\"\n"
      "        heading \"卡在哪\"\n"
      "        list\n"
      "          list item \"还要回归\"\n"
      "        heading \"详细记录\"\n"
      "        label \"明天发版。\" [focusable] {SetFocus}\n");
  waitForTree([&](const AtspiNode& root) { return render(root) == detail; });
  EXPECT_EQ(render(tree()).toStdString(), detail.toStdString());

  // What a reader reads of it all, from the top: the document's text, a line for each.
  const AtspiNode opened = tree();
  const AtspiNode* document = findNode(opened, QStringLiteral("document"), QStringLiteral("阿竹"));
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(reader_->text(document->object).toStdString(),
            "星期几的问题修好了\n2024-01-05\n今天做成了\n找到原因\n写了测试\n卡在哪\n还要回归\n"
            "详细记录\n明天发版。");

  // Back, where the root's coming into view refreshes.
  ASSERT_TRUE(reader_->doAction(
      findNode(tree(), QStringLiteral("push button"), QStringLiteral("返回 日记"))->object,
      QStringLiteral("Press")));
  ASSERT_TRUE(waitForTree([&](const AtspiNode& root) {
    return findNode(root, QStringLiteral("list item"), row) != nullptr;
  }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requestCount() == 2; }, kWaitLimitMs));
  ASSERT_TRUE(waitForRefreshToEnd()) << render(tree()).toStdString();

  ASSERT_TRUE(reader_->doAction(
      findNode(tree(), QStringLiteral("push button"), QStringLiteral("刷新"))->object,
      QStringLiteral("Press")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return server_.requestCount() == 3; }, kWaitLimitMs));
  // Else the test button's refresh would find this one in flight and end at once.
  ASSERT_TRUE(waitForRefreshToEnd()) << render(tree()).toStdString();

  ASSERT_TRUE(reader_->doAction(
      findNode(tree(), QStringLiteral("push button"), QStringLiteral("设置"))->object,
      QStringLiteral("Press")));
  const AtspiNode* address = nullptr;
  ASSERT_TRUE(waitForTree([&](const AtspiNode& root) {
    return findNode(root, QStringLiteral("text"), QStringLiteral("服务器地址")) != nullptr;
  })) << render(tree()).toStdString();
  const AtspiNode settings = tree();
  address = findNode(settings, QStringLiteral("text"), QStringLiteral("服务器地址"));
  EXPECT_TRUE(address->states.contains(QStringLiteral("editable")));
  EXPECT_EQ(address->text.toStdString(), server_.url(QStringLiteral("/qn/diary/api")).toStdString())
      << render(settings).toStdString();

  ASSERT_TRUE(reader_->doAction(
      findNode(settings, QStringLiteral("push button"), QStringLiteral("测试连接"))->object,
      QStringLiteral("Press")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return server_.requestCount() == 4; }, kWaitLimitMs));
}

// What a reader hears of the notifications while the sheet is up and as it goes: a failed test
// once, from the sheet (not again from the banner behind it), and nothing as the sheet's rows
// go with it (Qt Quick shows an item for an instant as a Loader lets it go, and a reader spoke
// it, empty: "通知").
TEST_F(AccessibilityBusTest, NotificationsAreHeardOnceAndNeverEmpty) {
  if (underEmulation()) {
    GTEST_SKIP() << "with the sheet up, the address field's caret blinks and the window is "
                    "drawn again every half second, which under emulation takes the app a "
                    "quarter of a second of the processor each time: it is never quiet for the "
                    "half second by which the test knows that the reader has heard all it sent";
  }
  ASSERT_TRUE(reader_->listen(QStringLiteral("object:state-changed:showing")));
  ASSERT_TRUE(waitForTree([&](const AtspiNode& root) {
    return findNode(root, QStringLiteral("heading"), QStringLiteral("1月4日 星期四")) != nullptr;
  }));
  ASSERT_TRUE(waitForRefreshToEnd());
  ASSERT_TRUE(reader_->doAction(
      findNode(tree(), QStringLiteral("push button"), QStringLiteral("设置"))->object,
      QStringLiteral("Press")));
  ASSERT_TRUE(waitForTree([&](const AtspiNode& root) {
    return findNode(root, QStringLiteral("push button"), QStringLiteral("测试连接")) != nullptr;
  }));
  // What the sheet's opening sent has come.
  ASSERT_TRUE(waitForAllHeard());
  reply_ = ScriptedReply::withStatus(503);
  reader_->clearEvents();
  ASSERT_TRUE(reader_->doAction(
      findNode(tree(), QStringLiteral("push button"), QStringLiteral("测试连接"))->object,
      QStringLiteral("Press")));
  const auto heard = [&] {
    QStringList notifications;
    for (const AtspiEvent& event : reader_->events()) {
      if (event.heard.startsWith(QStringLiteral("notification"))) notifications.append(event.heard);
    }
    return notifications;
  };
  (void)QTest::qWaitFor(
      [&] { return heard().contains(QStringLiteral("notification 服务器返回 503")); },
      kWaitLimitMs);
  ASSERT_TRUE(waitForAllHeard());
  EXPECT_EQ(heard().join(u'\n').toStdString(), "notification 服务器返回 503");

  reader_->clearEvents();
  ASSERT_TRUE(reader_->doAction(
      findNode(tree(), QStringLiteral("push button"), QStringLiteral("完成"))->object,
      QStringLiteral("Press")));
  ASSERT_TRUE(waitForTree([&](const AtspiNode& root) {
    const AtspiNode* refresh =
        findNode(root, QStringLiteral("push button"), QStringLiteral("刷新"));
    return refresh != nullptr && !refresh->states.contains(QStringLiteral("disabled")) &&
           findNode(root, QStringLiteral("dialog"), QStringLiteral("设置")) == nullptr;
  })) << render(tree()).toStdString();
  ASSERT_TRUE(waitForAllHeard());
  EXPECT_EQ(heard().join(u'\n').toStdString(), "");
}

// A diary longer than the window: the view builds only the rows near the screen, but a reader
// counts every row, and hears where each stands among them, as Orca does: the list's children
// with the list item role, and a row's index among its parent's children.
class LongDiaryTest : public ReaderSessionTest {
 protected:
  void SetUp() override {
    for (int i = 0; i < 32; ++i) {
      const std::string day = "2024-01-" + std::to_string(10 + (31 - i) / 3);
      entries_.push_back(
          {"e" + std::to_string(i), "kpm", day, "第" + std::to_string(i) + "条", {}, {}, ""});
    }
    reply_ = ScriptedReply::ok(feedJson(entries_));
    ReaderSessionTest::SetUp();
  }
  std::vector<DiaryEntryFields> entries_;
};

TEST_F(LongDiaryTest, TheListCountsEveryRowAndEachRowKnowsItsPlace) {
  ASSERT_TRUE(waitForTree([](const AtspiNode& root) {
    return findNode(root, QStringLiteral("list item"), QStringLiteral("KPM，第0条")) != nullptr;
  })) << render(tree()).toStdString();
  const AtspiNode shown = tree();
  const AtspiNode* list = findNode(shown, QStringLiteral("list"), QString());
  ASSERT_NE(list, nullptr);
  const std::vector<AtspiObject> rows = reader_->children(list->object);
  ASSERT_EQ(rows.size(), 32u);
  QStringList names;
  for (const AtspiObject& row : rows) {
    EXPECT_EQ(reader_->roleName(row).toStdString(), "list item");
    names.append(reader_->name(row));
  }
  EXPECT_EQ(names.first().toStdString(), "KPM，第0条");
  EXPECT_EQ(names.at(2).toStdString(), "KPM，第2条");
  EXPECT_EQ(names.last().toStdString(), "KPM，第31条") << names.join(u' ').toStdString();
  // Each row says its place among the rows, built or not, and its day.
  for (const int index : {0, 2, 31}) {
    EXPECT_EQ(reader_->indexInParent(rows.at(static_cast<std::size_t>(index))), index);
  }
  EXPECT_EQ(reader_->description(rows.at(2)).toStdString(), "1月19日 星期五");
  EXPECT_EQ(reader_->description(rows.at(31)).toStdString(), "1月10日 星期三");
}

TEST_F(AccessibilityBusTest, AFailureIsAnnouncedAsItAppears) {
  ASSERT_TRUE(reader_->listen(QStringLiteral("object:state-changed:showing")));
  ASSERT_TRUE(waitForTree([&](const AtspiNode& root) {
    return findNode(root, QStringLiteral("heading"), QStringLiteral("1月4日 星期四")) != nullptr;
  }));
  reply_ = ScriptedReply::withStatus(404);
  reader_->clearEvents();
  ASSERT_TRUE(reader_->doAction(
      findNode(tree(), QStringLiteral("push button"), QStringLiteral("刷新"))->object,
      QStringLiteral("Press")));

  // What a reader speaks on the event: the role and name of the object that came to show.
  QStringList announced;
  (void)QTest::qWaitFor(
      [&] {
        announced.clear();
        for (const AtspiEvent& event : reader_->events()) {
          if (event.kind == QStringLiteral("StateChanged:showing") && event.detail == 1) {
            announced.append(reader_->roleName(event.source) + u' ' + reader_->name(event.source));
          }
        }
        return announced.contains(QStringLiteral("notification 服务器返回 404"));
      },
      kWaitLimitMs);
  EXPECT_EQ(announced.count(QStringLiteral("notification 服务器返回 404")), 1)
      << announced.join(u'\n').toStdString();
}

}  // namespace
}  // namespace quillnest::testing
