// Telling at decode whether a text is in NFC takes shortcuts (blocks of bytes, ranges known to
// be inert); its answer must always be ICU's own.

#include "model/json/text_classification.h"
#include "harness/icu_forms.h"
#include "model/diary_text.h"
#include "model/json/json_string_scan.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace quillnest {
namespace {

std::string utf8Of(char32_t c) { return QString::fromUcs4(&c, 1).toStdString(); }

// Texts of random pieces: mostly what feeds hold (ideographs, punctuation, ASCII, emoji),
// with now and then a character that NFC changes or that combines with its neighbour, at every
// place of a 16-byte block.
TEST(TextClassification, AgreesWithIcuOnMixedTexts) {
  const std::vector<char32_t> common = {
      U'a',      U' ',      U'9',          U'中',         U'文',     U'龍',
      U'\u4e00', U'\u9fff', U'，',         U'。',         U'、',     U'：',
      U'\u3029', U'\uff3f', U'\U0001F41F', U'\U0001F3FB', U'\u200d', U'\ufe0f',
      U'\u2705', U'\u201c', U'\u00e9',     U'\u3042',     U'\uac00', U'\U00020000'};
  const std::vector<char32_t> unusual = {
      U'\u0301', U'\u0323', U'\u302a', U'\u302b',     U'\u302f', U'\u3099',
      U'\u309a', U'\uf900', U'\u212b', U'\u1100',     U'\u1161', U'\u11a8',
      U'\uff9e', U'\u0344', U'\u2000', U'\U0001D15E', U'\u0f73', U'\U0002F800'};
  std::uint64_t state = 7;
  const auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::size_t>(state >> 33);
  };
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const std::size_t length = next() % 40;
    for (std::size_t i = 0; i < length; ++i) {
      text += utf8Of(next() % 12 == 0 ? unusual[next() % unusual.size()]
                                      : common[next() % common.size()]);
    }
    ASSERT_EQ(classifyText(text), icuFormOf(text)) << text;
  }
}

// Sequences that NFC changes, right at the edges of the ranges that blocks pass, at every
// place of a block.
TEST(TextClassification, SeesChangingSequencesAtEveryPlace) {
  const std::string changing[] = {
      "\u302b\u302a",  // two marks of the CJK punctuation block, in the wrong order
      "\u304b\u3099",  // a kana and its voicing mark, which compose
      "\uf900",        // a compatibility ideograph
      "e\u0301",
      "\u1100\u1161",  // Hangul jamo that compose
  };
  for (const std::string& sequence : changing) {
    for (std::size_t before = 0; before < 20; ++before) {
      std::string text;
      for (std::size_t i = 0; i < before; ++i)
        text += i % 3 == 0 ? "\uff0c" : i % 3 == 1 ? "中" : "\u3002";
      text += sequence + "中文中文中文中文\U0001F41F";
      ASSERT_EQ(icuFormOf(text), TextForm::Other) << text;
      EXPECT_EQ(classifyText(text), TextForm::Other) << before << ": " << text;
    }
  }
}

// Escapes are looked for 16 bytes at a time, the last bytes of a string as one block read past
// its end (into the padding that follows every string of a body): a backslash after the end
// must not count.
TEST(TextClassification, FindsEscapesAnywhereAndNothingPastTheEnd) {
  const auto hasEscapes = [](const std::string& raw, char after) {
    std::string padded = raw + std::string(16, after);
    return jsonStringHasEscapes(std::string_view(padded).substr(0, raw.size()));
  };
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      std::string raw(length, 'a');
      raw[at] = '\\';
      EXPECT_TRUE(hasEscapes(raw, 'a')) << length << ", at " << at;
    }
    EXPECT_FALSE(hasEscapes(std::string(length, 'a'), '\\')) << length;
  }
  EXPECT_TRUE(hasEscapes("中文中文中文中文中文中文\\u4e2d", ' '));
  EXPECT_FALSE(hasEscapes(std::string(64, 'a') + "中/", '\\'));
}

}  // namespace
}  // namespace quillnest
