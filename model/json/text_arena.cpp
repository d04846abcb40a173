/*
 * Hands out memory by moving next_ forward through the newest block, opening another when a
 * request does not fit and leaving the old block's tail unused. The copying methods take their
 * bytes from allocate(), while keep() holds on to a buffer that already exists. Nothing is freed
 * singly: it all goes with the arena.
 */
#include "model/json/text_arena.h"

#include <algorithm>
#include <cstring>

namespace quillnest {
namespace {

constexpr std::size_t kMinimumBlock = 16 * 1024;

}  // namespace

// left_ leaves out the kReadableAfter bytes, so that allocate() never hands them out.
void TextArena::addBlock(std::size_t size) {
  blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size + kReadableAfter));
  next_ = blocks_.back().get();
  left_ = size;
  reserved_ += size;
}

TextArena::TextArena(std::size_t expectedBytes) {
  if (expectedBytes > 0) addBlock(expectedBytes);
}

void* TextArena::allocate(std::size_t size, std::size_t alignment) {
  // The mask works only for an alignment that is a power of two.
  auto misalignment = reinterpret_cast<std::uintptr_t>(next_) & (alignment - 1);
  std::size_t padding = misalignment ? alignment - misalignment : 0;
  // With 64 KiB reserved, a 100-byte request that does not fit opens a block of 32 KiB. Adding
  // `alignment` to the size leaves room for the padding at the new block's start.
  if (next_ == nullptr || padding + size > left_) {
    // Grow geometrically so that a feed larger than expected still takes few blocks.
    addBlock(std::max({kMinimumBlock, size + alignment, reserved_ / 2}));
    misalignment = reinterpret_cast<std::uintptr_t>(next_) & (alignment - 1);
    padding = misalignment ? alignment - misalignment : 0;
  }
  std::byte* result = next_ + padding;
  next_ = result + size;
  left_ -= padding + size;
  return result;
}

DiaryText TextArena::copyText(std::string_view utf8, TextForm form) {
  if (utf8.empty()) return DiaryText("", 0, TextForm::Nfc);
  auto* bytes = static_cast<char*>(allocate(utf8.size(), 1));
  std::memcpy(bytes, utf8.data(), utf8.size());
  return DiaryText(bytes, static_cast<std::uint32_t>(utf8.size()), form);
}

DiaryText TextArena::copyText(DiaryText text) {
  if (text.isEmpty()) return text.relocatedTo("");
  auto* bytes = static_cast<char*>(allocate(text.size(), 1));
  std::memcpy(bytes, text.utf8().data(), text.size());
  return text.relocatedTo(bytes);
}

std::span<const DiaryText> TextArena::copyList(std::span<const DiaryText> items) {
  if (items.empty()) return {};
  auto* copy = static_cast<DiaryText*>(allocate(items.size_bytes(), alignof(DiaryText)));
  std::uninitialized_copy(items.begin(), items.end(), copy);
  return {copy, items.size()};
}

std::span<const char> TextArena::keep(QByteArray bytes) {
  // Taken before the move, which empties `bytes`.
  const std::span<const char> kept(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  kept_.push_back(std::move(bytes));  // moving leaves the data where it is
  return kept;
}

}  // namespace quillnest
