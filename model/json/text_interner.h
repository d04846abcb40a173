#pragma once
// One copy of each distinct short text, for the members that feeds repeat over and over (the
// day and the author handle): entries then share it. Sorting and grouping look these texts up
// for every entry, and with one copy each they sit together in a few cache lines rather than
// all over the body of a feed. Each copy's form is decided as it is made, once per distinct
// text.

#include "model/diary_text.h"
#include "model/json/text_arena.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace quillnest {

class TextInterner {
 public:
  explicit TextInterner(TextArena& arena) : arena_(arena) {}

  // The one copy of `text`, made in the arena the first time, with its number among the
  // distinct texts (DiaryText::internNumber()). A text that is long, or that comes when the
  // table is full, is given back as it is. At least 16 bytes from the start of `text` must be
  // readable, as they are in an arena (text_arena.h) or in a body padded for the parser: a
  // text of up to 16 bytes is then found by two words, with no call.
  DiaryText intern(DiaryText text);

 private:
  static constexpr std::size_t kLongest = 64;
  static constexpr std::size_t kMostDistinct = 8192;
  static_assert(kMostDistinct <= 0xffff, "numbers of 16 bits");

  // A text's first 16 bytes as two words (zero past its end), its length, and its number; a
  // slot without a number is free. Small, so that the table stays in the nearer caches.
  struct Slot {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::uint32_t size = 0;
    std::uint32_t number = 0;
  };

  DiaryText add(Slot& slot, DiaryText text, std::uint64_t low, std::uint64_t high);
  void grow();

  TextArena& arena_;
  std::vector<Slot> slots_;
  std::vector<DiaryText> copies_;  // by number, from 1
};

}  // namespace quillnest
