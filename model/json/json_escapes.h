#pragma once
// The escapes of a JSON string, checked and undone where the string stands. The fast feed walk
// undoes them in the body itself as it reads the string, so that they cost no copy, and puts
// them back should it give up on the feed: the thorough decoder then reads the body as it came.
//
// `raw` is what stands between a string's quotes, already known to be UTF-8 without unescaped
// control characters (simdjson's indexer checks that). The rules are those of simdjson's own
// unescaping, which the thorough decoder uses: the eight one-letter escapes, and \u with four
// hex digits where a high surrogate must be followed by a low one and a low one may not stand
// alone.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quillnest {

bool escapesAreValid(std::string_view raw);

// Undoes escapes in place, and remembers how to put them back.
class InPlaceUnescaper {
 public:
  // Rewrites the `length` bytes at `raw` (whose escapes are valid) as the text they stand for,
  // from the same start; gives the text's length, which is never more than `length`.
  std::size_t unescape(char* raw, std::size_t length);
  // Puts back every string unescaped so far, exactly as it was.
  void restore();

 private:
  struct Escape {
    std::uint32_t at;      // in the text, from its start
    std::uint8_t length;   // of what it stands for in the text
    std::uint8_t written;  // of the escape itself
    char escape[12];       // "\n", or "\ud83d\udc1f"
  };
  struct Text {
    char* start;
    std::size_t rawLength;
    std::size_t length;
    std::size_t firstEscape;  // in escapes_
  };
  std::vector<Text> texts_;
  std::vector<Escape> escapes_;
};

}  // namespace quillnest
