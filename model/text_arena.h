#pragma once
// Storage for the texts of one feed. Decoding a feed copies every text into one arena that the
// feed's entries then share, immutably: a feed of 100,000 entries costs a handful of large
// allocations rather than a million small ones, and copying an entry costs one reference count.

#include "model/diary_text.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace quillnest {

class TextArena {
 public:
  // `expectedBytes`: how much the arena will probably hold (for a feed: the size of its JSON,
  // which bounds the size of its unescaped strings), so that one block usually suffices.
  explicit TextArena(std::size_t expectedBytes = 0);
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;

  DiaryText copyText(std::string_view utf8, TextForm form);
  DiaryText copyText(std::string_view utf8) { return copyText(utf8, classifyText(utf8)); }
  std::span<const DiaryText> copyList(std::span<const DiaryText> items);

  std::size_t bytesReserved() const { return reserved_; }

 private:
  void* allocate(std::size_t size, std::size_t alignment);

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t reserved_ = 0;
};

}  // namespace quillnest
