/*
 * Checks textItemAt, which gives the start and end of the character, word, sentence, line or whole
 * text around an offset. A table of cases feeds one parameterised test, which compares the range
 * and then the text that range cuts out. A second test walks the offsets of several differently
 * shaped texts and asks only that the range holds the offset. Offsets and ranges count the UTF-16
 * units of a QString, and an end lies one past the last unit.
 */
#include "screens/framework/text_accessible.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quillnest {
namespace {

// What a reader is told of the item around an offset: its text, from start to end.
struct ItemCase {
  // Shown through PrintTo as the parameter of a case; the instantiation passes no name generator,
  // so the tests themselves are only numbered.
  std::string name;
  QString text;
  int offset;
  QAccessible::TextBoundaryType boundary;
  // Compared only when the range found does not start below zero, so it plays no part where {-1,
  // -1} comes back.
  QString item;
  TextRange range;
};
void PrintTo(const ItemCase& item, std::ostream* out) { *out << item.name; }

class TextItemTest : public ::testing::TestWithParam<ItemCase> {};

TEST_P(TextItemTest, IsTheItemAroundTheOffset) {
  const ItemCase& item = GetParam();
  const TextRange range = textItemAt(item.text, item.offset, item.boundary);
  EXPECT_EQ(range, item.range) << range.start << ".." << range.end;
  if (range.start >= 0) {
    EXPECT_EQ(item.text.mid(range.start, range.end - range.start).toStdString(),
              item.item.toStdString());
  }
}

const QString kAddress = QStringLiteral("http://127.0.0.1:8080/qn/diary/api");
// Has to stay below kAddress, since globals of one file are initialised in the order written. It
// comes to 34, so the last word, "api", is the range 31 to 34.
const int kEnd = static_cast<int>(kAddress.size());

// An offset equal to the length still has an item: in "ab " offset 3 gives the space, 2 to 3. The
// emoji takes two units, so in "a🎉b" offset 1 gives 1 to 3. Outside the text both ends are -1.
INSTANTIATE_TEST_SUITE_P(
    Items, TextItemTest,
    ::testing::Values(
        // The query that held the app for ever: the word at the end of the address.
        ItemCase{
            "LastWordAtTheEnd", kAddress, kEnd, QAccessible::WordBoundary, "api", {kEnd - 3, kEnd}},
        ItemCase{"LastWordFromItsStart",
                 kAddress,
                 kEnd - 3,
                 QAccessible::WordBoundary,
                 "api",
                 {kEnd - 3, kEnd}},
        ItemCase{"FirstWord", kAddress, 0, QAccessible::WordBoundary, "http", {0, 4}},
        ItemCase{
            "NoCharacterAtTheEnd", kAddress, kEnd, QAccessible::CharBoundary, "", {kEnd, kEnd}},
        ItemCase{"WholeSentenceAtTheEnd",
                 kAddress,
                 kEnd,
                 QAccessible::SentenceBoundary,
                 kAddress,
                 {0, kEnd}},
        ItemCase{
            "WholeLineAtTheEnd", kAddress, kEnd, QAccessible::LineBoundary, kAddress, {0, kEnd}},
        ItemCase{
            "NoBoundaryIsTheWholeText", kAddress, 5, QAccessible::NoBoundary, kAddress, {0, kEnd}},
        ItemCase{"ASpaceAfterTheLastWord", "ab ", 3, QAccessible::WordBoundary, " ", {2, 3}},
        ItemCase{"AnEmojiIsOneCharacter", "a🎉b", 1, QAccessible::CharBoundary, "🎉", {1, 3}},
        ItemCase{"TheLastSentence",
                 "第一句。第二句",
                 7,
                 QAccessible::SentenceBoundary,
                 "第二句",
                 {4, 7}},
        ItemCase{"ALineWithItsBreak", "一\n二", 0, QAccessible::LineBoundary, "一\n", {0, 2}},
        ItemCase{"TheLastLine", "一\n二", 3, QAccessible::LineBoundary, "二", {2, 3}},
        ItemCase{"TheEmptyLineAfterAFinalBreak", "一\n", 2, QAccessible::LineBoundary, "", {2, 2}},
        ItemCase{"NothingInAnEmptyText", "", 0, QAccessible::WordBoundary, "", {0, 0}},
        ItemCase{"NothingPastTheEnd", "abc", 4, QAccessible::WordBoundary, "", {-1, -1}},
        ItemCase{"NothingBeforeTheStart", "abc", -1, QAccessible::CharBoundary, "", {-1, -1}}));

// Every offset of texts of every shape, for every boundary: an item that holds the offset,
// inside the text. (The answer comes at all: a loop that never ends fails here by time-out.)
TEST(TextItems, EveryOffsetOfEveryTextHasAnItemAroundIt) {
  const QString texts[] = {kAddress,
                           QStringLiteral("发布 1.4.0 🎉 done"),
                           QStringLiteral(" "),
                           QStringLiteral("第一句。Second one!\n第二行 🎉 end "),
                           QStringLiteral("\n\n"),
                           QStringLiteral("…/")};
  for (const QString& text : texts) {
    const int length = static_cast<int>(text.size());
    // The end counts as an offset, so a text of length 1 is asked at 0 and at 1. Going by single
    // units also lands between the two halves of an emoji.
    for (int offset = 0; offset <= length; ++offset) {
      for (const auto boundary :
           {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
            QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary}) {
        const TextRange range = textItemAt(text, offset, boundary);
        // The four checks add up to 0 <= start <= offset <= end <= length, which an answer of -1
        // fails and an empty item passes.
        EXPECT_LE(0, range.start) << text.toStdString() << " at " << offset;
        EXPECT_LE(range.start, offset) << text.toStdString() << " at " << offset;
        EXPECT_LE(offset, range.end) << text.toStdString() << " at " << offset;
        EXPECT_LE(range.end, length) << text.toStdString() << " at " << offset;
      }
    }
  }
}

}  // namespace
}  // namespace quillnest
