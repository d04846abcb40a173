// The real app's texts asked for their words, sentences and lines over the accessibility bus,
// as Orca asks while the caret moves and while it reads: every text answers at once at every
// offset, both ends included. A query that loops holds the app's one thread, and the app never
// answers anything again, so every question has a time limit.

#include "tests/session/reader_session.h"
#include "tests/testkit/entries.h"
#include "tests/testkit/test_support.h"

#include <QTest>

#include <gtest/gtest.h>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

// Long enough for a loaded machine, short enough that a hung app fails the test soon.
constexpr std::chrono::milliseconds kAnswerLimit = 3s;

constexpr AtspiBoundary kBoundaries[] = {
    AtspiBoundary::Char,          AtspiBoundary::WordStart,   AtspiBoundary::WordEnd,
    AtspiBoundary::SentenceStart, AtspiBoundary::SentenceEnd, AtspiBoundary::LineStart,
    AtspiBoundary::LineEnd,
};

const std::vector<DiaryEntryFields>& wordyDiary() {
  static const std::vector<DiaryEntryFields> entries = {
      {"wordy",
       "wren",
       "2024-01-05",
       "发布 1.4.0 🎉 done",
       {"找到原因。Then more"},
       {},
       "第一句。Second one!\n第二行 🎉 end "},
  };
  return entries;
}

class ReaderTextTest : public ReaderSessionTest {
 protected:
  void SetUp() override {
    reply_ = ScriptedReply::ok(feedJson(wordyDiary()));
    ReaderSessionTest::SetUp();
  }

  // Every text of the tree shown, every offset from -1 (the end, as readers say it) to its
  // length, every boundary, before, at and after: each answers within the limit, and an item
  // at the offset holds it and is the text between the offsets given.
  void expectEveryTextAnswers() {
    const AtspiNode root = tree();
    int texts = 0;
    for (const AtspiNode* node : flatten(root)) {
      if (!reader_->hasText(node->object)) continue;
      ++texts;
      const QString text = reader_->text(node->object);
      const int length = static_cast<int>(text.size());
      for (int offset = -1; offset <= length; ++offset) {
        for (const AtspiBoundary boundary : kBoundaries) {
          for (const QString& method :
               {QStringLiteral("GetTextAtOffset"), QStringLiteral("GetTextBeforeOffset"),
                QStringLiteral("GetTextAfterOffset")}) {
            const std::string where = QStringLiteral("%1 %2 at %3 of \"%4\" (%5)")
                                          .arg(method)
                                          .arg(static_cast<int>(boundary))
                                          .arg(offset)
                                          .arg(text, node->role)
                                          .toStdString();
            const std::optional<AtspiTextItem> item =
                reader_->textAround(node->object, method, offset, boundary, kAnswerLimit);
            ASSERT_TRUE(item) << "no answer to " << where;
            if (item->start < 0) continue;
            EXPECT_EQ(item->text, text.mid(item->start, item->end - item->start)) << where;
            if (method == QStringLiteral("GetTextAtOffset") && offset >= 0) {
              EXPECT_LE(item->start, offset) << where;
              EXPECT_GE(item->end, offset) << where;
              EXPECT_LE(item->end, length) << where;
            }
          }
        }
      }
    }
    EXPECT_GT(texts, 0) << render(root).toStdString();
  }
};

TEST_F(ReaderTextTest, EveryTextAnswersEveryQueryAtEveryOffset) {
  // The diary server answers from this thread's events, which stand still through each of the
  // reader's calls: the queries below hold it for long (most of a minute under emulation), and the
  // app's first refresh, left unanswered meanwhile, would run out of time. So they begin once
  // the list shows the entry.
  const QString row = QStringLiteral("阿竹，发布 1.4.0 🎉 done，1 成就");
  ASSERT_TRUE(waitForTree([&](const AtspiNode& root) {
    return findNode(root, QStringLiteral("list item"), row) != nullptr &&
           findNode(root, QStringLiteral("push button"), QStringLiteral("设置")) != nullptr;
  })) << render(tree()).toStdString();

  // The settings: the address field, and the time of the last success.
  ASSERT_TRUE(reader_->doAction(
      findNode(tree(), QStringLiteral("push button"), QStringLiteral("设置"))->object,
      QStringLiteral("Press")));
  ASSERT_TRUE(waitForTree([&](const AtspiNode& root) {
    return findNode(root, QStringLiteral("text"), QStringLiteral("服务器地址")) != nullptr;
  })) << render(tree()).toStdString();
  const AtspiNode settings = tree();
  const AtspiNode* field = findNode(settings, QStringLiteral("text"), QStringLiteral("服务器地址"));

  // What froze the app: the word at the caret once the caret is at the end of the address.
  const QString address = server_.url(QStringLiteral("/qn/diary/api"));
  const int end = static_cast<int>(address.size());
  const std::optional<AtspiTextItem> last =
      reader_->textAround(field->object, QStringLiteral("GetTextAtOffset"), end,
                          AtspiBoundary::WordStart, kAnswerLimit);
  ASSERT_TRUE(last) << "no answer for the word at the end of the address";
  EXPECT_EQ(last->text.toStdString(), "api");
  EXPECT_EQ(last->start, end - 3);
  EXPECT_EQ(last->end, end);
  expectEveryTextAnswers();

  // The entry: its title, day, items and body.
  ASSERT_TRUE(reader_->doAction(
      findNode(settings, QStringLiteral("push button"), QStringLiteral("完成"))->object,
      QStringLiteral("Press")));
  ASSERT_TRUE(waitForTree([&](const AtspiNode& root) {
    // Once the sheet has gone, and the screen behind is enabled again.
    const AtspiNode* shown = findNode(root, QStringLiteral("list item"), row);
    return shown != nullptr && !shown->states.contains(QStringLiteral("disabled"));
  })) << render(tree()).toStdString();
  ASSERT_TRUE(reader_->doAction(findNode(tree(), QStringLiteral("list item"), row)->object,
                                QStringLiteral("Press")));
  ASSERT_TRUE(waitForTree([&](const AtspiNode& root) {
    return findNode(root, QStringLiteral("label"), QStringLiteral("2024-01-05")) != nullptr;
  })) << render(tree()).toStdString();
  expectEveryTextAnswers();
}

}  // namespace
}  // namespace quillnest::testing
