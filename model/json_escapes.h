#pragma once
// The escapes of a JSON string, checked and undone where the string stands. The fast feed walk
// uses them for texts with escapes: it checks them while it walks, and undoes them in the body
// itself once the whole feed has passed, so that they cost no copy.
//
// `raw` is what stands between a string's quotes, already known to be UTF-8 without unescaped
// control characters (simdjson's indexer checks that). The rules are those of simdjson's own
// unescaping, which the thorough decoder uses: the eight one-letter escapes, and \u with four
// hex digits where a high surrogate must be followed by a low one and a low one may not stand
// alone.

#include <cstddef>
#include <string_view>

namespace quillnest {

bool escapesAreValid(std::string_view raw);

// Rewrites the `length` bytes at `raw` (whose escapes are valid) as the text they stand for,
// from the same start; gives the text's length, which is never more than `length`.
std::size_t unescapeInPlace(char* raw, std::size_t length);

}  // namespace quillnest
