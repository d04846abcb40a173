#pragma once
// Numbers the distinct texts among many, by text equality (canonically equivalent texts get
// one number), in the order they first appear. Sorting and grouping entries by a text with
// few distinct values (days, authors) then compares numbers, and each text is looked at once.
//
// Decoded feeds share one copy of each day and author (text_interner.h): a text met before at
// the same address is found by its address alone, and only a new address is looked up by text.
// (Sorting and grouping go further, by the numbers decoding gave the days and authors:
// store/day_grouping.cpp.)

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
  // Addresses met so far, in an open-addressing table (half full at most).
  struct Address {
    const char* data = nullptr;
    std::uint32_t size = 0;
    std::uint32_t number = 0;
  };
  std::uint32_t numberByText(DiaryText text);
  void remember(DiaryText text, std::uint32_t number);

  std::unordered_map<DiaryText, std::uint32_t, Hash> numbers_;
  std::vector<DiaryText> texts_;
  std::vector<Address> addresses_;
  std::size_t addressCount_ = 0;
};

}  // namespace quillnest
