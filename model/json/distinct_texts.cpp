/*
 * Gives equal texts one number through two lookups: a table of addresses, then a hash map by text
 * for an address not met before. Each new address is remembered with its number, so one text may
 * fill several slots. Numbers index texts_, and ascending() sorts them by the texts they stand
 * for. A known address and size is taken as the same text without reading its bytes, which must
 * therefore stay in place and unchanged between calls.
 */
#include "model/json/distinct_texts.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace quillnest {
namespace {

std::size_t slotOf(const char* data, std::size_t mask) {
  auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(data));
  h *= 0x9e3779b97f4a7c15ULL;
  // The upper half of the product, because its low bits depend only on the low bits of the
  // address.
  return static_cast<std::size_t>(h >> 32) & mask;
}

}  // namespace

std::uint32_t DistinctTexts::numberOf(DiaryText text) {
  const char* data = text.utf8().data();
  const auto size = static_cast<std::uint32_t>(text.size());
  if (!addresses_.empty()) {
    const std::size_t mask = addresses_.size() - 1;
    for (std::size_t i = slotOf(data, mask);; i = (i + 1) & mask) {
      const Address& slot = addresses_[i];
      if (slot.data == nullptr) break;
      if (slot.data == data && slot.size == size) return slot.number;
    }
  }
  const std::uint32_t number = numberByText(text);
  remember(text, number);
  return number;
}

std::uint32_t DistinctTexts::numberByText(DiaryText text) {
  const auto [slot, isNew] = numbers_.try_emplace(text, static_cast<std::uint32_t>(texts_.size()));
  if (isNew) texts_.push_back(text);
  return slot->second;
}

void DistinctTexts::remember(DiaryText text, std::uint32_t number) {
  // Keeps the table at most half full, so that probing always meets an empty slot: it starts at 64
  // slots, and the 33rd address doubles it to 128.
  if ((addressCount_ + 1) * 2 > addresses_.size()) {
    std::vector<Address> old(std::max<std::size_t>(64, addresses_.size() * 2));
    old.swap(addresses_);
    addressCount_ = 0;
    for (const Address& address : old) {
      if (address.data != nullptr) {
        // remember() reads only the address and size, so the form given here does not matter.
        remember(DiaryText(address.data, address.size, TextForm::Nfc), address.number);
      }
    }
  }
  const std::size_t mask = addresses_.size() - 1;
  std::size_t i = slotOf(text.utf8().data(), mask);
  while (addresses_[i].data != nullptr) i = (i + 1) & mask;
  addresses_[i] = {text.utf8().data(), static_cast<std::uint32_t>(text.size()), number};
  ++addressCount_;
}

std::vector<std::uint32_t> DistinctTexts::ascending() const {
  // Each text's first eight bytes as a number, in their order as bytes (zeros past the end):
  // two texts in NFC whose numbers differ are in the order of their numbers, with no call;
  // the others are compared in full.
  struct Keyed {
    std::uint64_t prefix;
    std::uint32_t number;
    bool nfc;
  };
  std::vector<Keyed> keyed(texts_.size());
  for (std::uint32_t i = 0; i < texts_.size(); ++i) {
    const std::string_view bytes = texts_[i].utf8();
    unsigned char first[8] = {};
    std::memcpy(first, bytes.data(), std::min<std::size_t>(bytes.size(), 8));
    std::uint64_t prefix = 0;
    // The first byte ends up highest: "ab" gives 0x6162000000000000, below "abc" with
    // 0x6162630000000000.
    for (const unsigned char byte : first) prefix = prefix << 8 | byte;
    keyed[i] = {prefix, i, texts_[i].form() == TextForm::Nfc};
  }
  // Distinct texts are never equal, so this order is total.
  std::sort(keyed.begin(), keyed.end(), [this](const Keyed& a, const Keyed& b) {
    if (a.nfc && b.nfc && a.prefix != b.prefix) return a.prefix < b.prefix;
    return DiaryText::compare(texts_[a.number], texts_[b.number]) < 0;
  });
  std::vector<std::uint32_t> order(keyed.size());
  for (std::size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].number;
  return order;
}

}  // namespace quillnest
