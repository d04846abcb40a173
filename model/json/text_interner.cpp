/*
 * Keeps one arena copy per distinct short text in a hash table with linear probing, whose size
 * stays a power of two so that a mask picks the slot. `intern` walks from there to a match or a
 * free slot, and `grow` doubles the table once more than half is used. That leaves free slots, so
 * every walk ends.
 */
#include "model/json/text_interner.h"

#include <cstring>

namespace quillnest {

std::uint64_t TextInterner::hashOf(std::string_view bytes) {
  // Short texts: their length and their first and last eight bytes (which overlap when there
  // are fewer than sixteen), mixed.
  std::uint64_t head = 0, tail = 0;
  const std::size_t n = bytes.size();
  if (n >= 8) {
    std::memcpy(&head, bytes.data(), 8);
    std::memcpy(&tail, bytes.data() + n - 8, 8);
  } else {
    std::memcpy(&head, bytes.data(), n);
  }
  std::uint64_t h = (head ^ (tail * 0x9e3779b97f4a7c15ULL) ^ n) * 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  if (n > 16) {
    // Mixes in the middle that head and tail miss: for n = 20 one word, bytes 8 to 15, since the
    // tail covers 12 to 19.
    for (std::size_t i = 8; i + 8 < n; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + i, 8);
      h = (h ^ word) * 0xc4ceb9fe1a85ec53ULL;
      h ^= h >> 29;
    }
  }
  return h;
}

DiaryText TextInterner::intern(DiaryText text) {
  const std::string_view bytes = text.utf8();
  if (bytes.size() > kLongest) return text;
  if (slots_.empty()) slots_.resize(64);
  const std::uint64_t hash = hashOf(bytes);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (!slot.used) {
      if (used_ >= kMostDistinct) return text;
      slot = {hash, arena_.copyText(bytes, text.form()), true};
      if (++used_ * 2 > slots_.size()) {
        // `grow` replaces the vector that `slot` refers into, so the text is taken out first. The
        // 33rd entry of 64 slots comes here.
        const DiaryText copy = slot.text;
        grow();
        return copy;
      }
      return slot.text;
    }
    // Interned by their bytes: texts that are only canonically equivalent stay apart here.
    if (slot.hash == hash && slot.text.utf8() == bytes) return slot.text;
  }
}

void TextInterner::grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.used) continue;
    std::size_t i = slot.hash & mask;
    while (slots_[i].used) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

}  // namespace quillnest
