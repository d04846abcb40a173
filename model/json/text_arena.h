#pragma once
// Storage for the texts of one feed, which the feed's entries share, immutably: a feed of
// 100,000 entries costs a handful of large allocations rather than a million small ones, and
// copying an entry costs one reference count. Decoding keeps the feed's own bytes here and
// points its texts into them; what it adds is the entries' fields, their lists, and one copy of
// each distinct day and author.

#include "model/diary_text.h"

#include <QByteArray>

#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quillnest {

class TextArena {
 public:
  // `expectedBytes`: how much the arena will probably hold, so that one block usually
  // suffices (a larger first block costs address space only, until it is written).
  explicit TextArena(std::size_t expectedBytes = 0);
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;

  DiaryText copyText(std::string_view utf8, TextForm form);
  DiaryText copyText(std::string_view utf8) { return copyText(utf8, classifyText(utf8)); }
  std::span<const DiaryText> copyList(std::span<const DiaryText> items);
  // A copy of `value`, of a type without anything to destroy, living as long as the arena.
  template <class T>
  const T* copyValue(const T& value) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    return new (allocate(sizeof(T), alignof(T))) T(value);
  }
  // Keeps `bytes` as long as the arena lives, so that texts may point into them; they are the
  // arena's own from now on (a copy when they were shared), and the caller may still write
  // them before any text points there.
  std::span<char> keep(QByteArray bytes);

 private:
  void* allocate(std::size_t size, std::size_t alignment);
  void addBlock(std::size_t size);

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::vector<QByteArray> kept_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t reserved_ = 0;
};

}  // namespace quillnest
