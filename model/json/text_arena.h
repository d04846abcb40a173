#pragma once
// Storage for the texts of one feed, which the feed's entries share, immutably: a feed of
// 100,000 entries costs a handful of large allocations rather than a million small ones, and
// copying an entry costs one reference count. Decoding keeps the feed's own bytes here and
// points its texts into them; what it adds is the entries' fields, their lists, the texts whose
// escapes it undid, and one copy of each distinct day and author.
//
// At least kReadableAfter bytes may be read after anything the arena hands out (they belong to
// its block), so that short texts can be read as whole words.

#include "model/diary_text.h"

#include <QByteArray>

#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quillnest {

class TextArena {
 public:
  static constexpr std::size_t kReadableAfter = 16;

  // `expectedBytes`: how much the arena will probably hold, so that one block usually
  // suffices (a larger first block costs address space only, until it is written).
  explicit TextArena(std::size_t expectedBytes = 0);
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;

  DiaryText copyText(std::string_view utf8, TextForm form);
  DiaryText copyText(std::string_view utf8) { return copyText(utf8, classifyText(utf8)); }
  // A copy of `text`, its form as known (decided or not).
  DiaryText copyText(DiaryText text);
  // A text written in place by `write`, which is given room for `longest` bytes and the
  // `scratch` bytes after them (which it may write over, as writers of whole blocks do), and
  // gives the length it wrote, or nothing when it fails. What it left unused is handed out
  // again. The text's form is left undecided.
  template <class Write>
  std::optional<DiaryText> writeText(std::size_t longest, std::size_t scratch, Write write) {
    const std::size_t room = longest + scratch;
    auto* start = static_cast<char*>(allocate(room, 1));
    const std::optional<std::size_t> length = write(start);
    // Nothing was allocated since, so the rest of the room is the block's again.
    next_ -= room;
    left_ += room;
    if (!length) return std::nullopt;
    next_ += *length;
    left_ -= *length;
    return DiaryText::withFormUndecided(start, static_cast<std::uint32_t>(*length));
  }
  std::span<const DiaryText> copyList(std::span<const DiaryText> items);
  // A copy of `value`, of a type without anything to destroy, living as long as the arena.
  template <class T>
  const T* copyValue(const T& value) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    return new (allocate(sizeof(T), alignof(T))) T(value);
  }
  // Keeps `bytes` as long as the arena lives, so that texts may point into them. They are only
  // read, so bytes shared with another holder stay shared.
  std::span<const char> keep(QByteArray bytes);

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
