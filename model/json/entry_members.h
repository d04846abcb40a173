#pragma once
// The seven members of an entry, in the order the format checks them, for both decoders.

#include <array>
#include <string_view>

namespace quillnest {

enum EntryMember { kId, kAuthor, kDate, kTitle, kDone, kProblems, kBody };

inline constexpr std::array<std::string_view, 7> kEntryMemberNames = {
    "id", "author", "date", "title", "done", "problems", "body"};

// The member named `key` (already unescaped), or -1 for a name that is not one of the seven.
constexpr int entryMemberIndex(std::string_view key) {
  // Dispatch on length first: each of the seven names has a distinct (length, first letter).
  switch (key.size()) {
    case 2: return key == "id" ? kId : -1;
    case 4:
      if (key == "date") return kDate;
      if (key == "done") return kDone;
      if (key == "body") return kBody;
      return -1;
    case 5: return key == "title" ? kTitle : -1;
    case 6: return key == "author" ? kAuthor : -1;
    case 8: return key == "problems" ? kProblems : -1;
    default: return -1;
  }
}

}  // namespace quillnest
