/*
 * Gives each new text the next index into texts_ and, on request, sorts those indexes by text.
 */
#include "model/distinct_texts.h"

#include <algorithm>
#include <numeric>

namespace quillnest {

std::uint32_t DistinctTexts::numberOf(DiaryText text) {
  // last_ starts as the empty text, so without the check on texts_ a first empty text would get 0
  // unrecorded.
  if (!texts_.empty() && text.utf8() == last_.utf8()) return lastNumber_;
  const auto [slot, isNew] = numbers_.try_emplace(text, static_cast<std::uint32_t>(texts_.size()));
  if (isNew) texts_.push_back(text);
  last_ = text;
  lastNumber_ = slot->second;
  return lastNumber_;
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
