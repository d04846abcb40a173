#pragma once
// Numbers the distinct texts among many, by text equality (canonically equivalent texts get
// one number), in the order they first appear. Sorting and grouping entries by a text with
// few distinct values (days, authors) then compares numbers, and each text is looked at once.

#include "model/diary_text.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace quillnest {

class DistinctTexts {
 public:
  // The number of `text`: that of an equal text met before, or the next one.
  std::uint32_t numberOf(DiaryText text);
  // The texts by number, each as it first appeared.
  const std::vector<DiaryText>& texts() const { return texts_; }
  // The numbers in ascending order of their texts.
  std::vector<std::uint32_t> ascending() const;

 private:
  struct Hash {
    std::size_t operator()(DiaryText text) const { return text.hash(); }
  };
  std::unordered_map<DiaryText, std::uint32_t, Hash> numbers_;
  std::vector<DiaryText> texts_;
  // Input often comes in runs of one text: the last one is checked first, byte for byte.
  DiaryText last_;
  std::uint32_t lastNumber_ = 0;
};

}  // namespace quillnest
