/*
 * Looks a text up by address and size first, and by its contents only on a miss. The miss is then
 * remembered, so several addresses can lead to one number while texts_ keeps the first text. An
 * address stands for its contents here, so the bytes must stay alive and unchanged while the
 * object is in use.
 */
#include "model/json/distinct_texts.h"

#include <algorithm>
#include <numeric>

namespace quillnest {
namespace {

std::size_t slotOf(const char* data, std::size_t mask) {
  auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(data));
  h *= 0x9e3779b97f4a7c15ULL;
  // The mask must be a power of two less one; table sizes start at 64 and double.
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
      // An empty slot ends the search, and the half-full limit guarantees that there is one.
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
  // Also makes the first table, from size 0. A table of 64 grows before its 33rd address, as 33 *
  // 2 exceeds 64.
  if ((addressCount_ + 1) * 2 > addresses_.size()) {
    std::vector<Address> old(std::max<std::size_t>(64, addresses_.size() * 2));
    old.swap(addresses_);
    addressCount_ = 0;
    for (const Address& address : old) {
      if (address.data != nullptr) {
        // The form given here has no effect: remember() reads just address and size.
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
  std::vector<std::uint32_t> order(texts_.size());
  std::iota(order.begin(), order.end(), 0u);
  // Distinct texts are never equal, so this order is total.
  std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
    return DiaryText::compare(texts_[a], texts_[b]) < 0;
  });
  return order;
}

}  // namespace quillnest
