#include "model/json/text_interner.h"

#include <cstring>

namespace quillnest {
namespace {

// The first `count` (at most eight) bytes of `word`, as they lie in memory; zero after them.
std::uint64_t firstBytes(std::uint64_t word, std::size_t count) {
  return count >= 8 ? word : word & ((std::uint64_t{1} << (8 * count)) - 1);
}

std::uint64_t mixed(std::uint64_t h) {
  h *= 0xff51afd7ed558ccdULL;
  return h ^ (h >> 33);
}

// Of a text's first 16 bytes (`low`, `high`) and its length; the bytes after the 16th, for a
// longer one, eight at a time (the last eight overlapping when the length is not a multiple).
std::uint64_t hashOf(std::uint64_t low, std::uint64_t high, std::string_view bytes) {
  std::uint64_t h = mixed(low ^ (high * 0x9e3779b97f4a7c15ULL) ^ bytes.size());
  for (std::size_t i = 16; i < bytes.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + (i + 8 <= bytes.size() ? i : bytes.size() - 8), 8);
    h = mixed(h ^ word);
  }
  return h;
}

}  // namespace

DiaryText TextInterner::intern(DiaryText text) {
  const std::string_view bytes = text.utf8();
  const std::size_t n = bytes.size();
  if (n > kLongest) return text;
  if (slots_.empty()) slots_.resize(64);
  std::uint64_t low = 0, high = 0;
  if (n > 0) {  // an empty text may be a literal of one byte
    std::memcpy(&low, bytes.data(), 8);
    std::memcpy(&high, bytes.data() + 8, 8);
    low = firstBytes(low, n);
    high = n > 8 ? firstBytes(high, n - 8) : 0;
  }
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hashOf(low, high, bytes) & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.number == 0) return add(slot, text, low, high);
    // By their bytes: texts that are only canonically equivalent stay apart here.
    if (slot.low == low && slot.high == high && slot.size == n) {
      const DiaryText& copy = copies_[slot.number - 1];
      if (n <= 16 || std::memcmp(copy.utf8().data() + 16, bytes.data() + 16, n - 16) == 0) {
        return copy;
      }
    }
  }
}

DiaryText TextInterner::add(Slot& slot, DiaryText text, std::uint64_t low, std::uint64_t high) {
  if (copies_.size() >= kMostDistinct) return text;
  const auto number = static_cast<std::uint16_t>(copies_.size() + 1);
  copies_.push_back(arena_.copyText(text.utf8(), text.form()).withInternNumber(number));
  slot = {low, high, static_cast<std::uint32_t>(text.size()), number};
  if (copies_.size() * 2 > slots_.size()) grow();
  return copies_.back();
}

void TextInterner::grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.number == 0) continue;
    std::size_t i = hashOf(slot.low, slot.high, copies_[slot.number - 1].utf8()) & mask;
    while (slots_[i].number != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

}  // namespace quillnest
