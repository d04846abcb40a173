#pragma once
// One copy of each distinct short text, for the members that feeds repeat over and over (the
// day and the author handle): entries then share it. Sorting and grouping look these texts up
// for every entry, and with one copy each they sit together in a few cache lines rather than
// all over the body of a feed.

#include "model/diary_text.h"
#include "model/json/text_arena.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace quillnest {

class TextInterner {
 public:
  explicit TextInterner(TextArena& arena) : arena_(arena) {}

  // The one copy of `text`, made in the arena the first time. A text that is long, or that
  // comes when the table is full, is given back as it is.
  DiaryText intern(DiaryText text);

 private:
  static constexpr std::size_t kLongest = 64;
  static constexpr std::size_t kMostDistinct = 8192;

  struct Slot {
    std::uint64_t hash = 0;
    DiaryText text;
    bool used = false;
  };
  static std::uint64_t hashOf(std::string_view bytes);
  void grow();

  TextArena& arena_;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace quillnest
