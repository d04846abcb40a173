#pragma once
// Finding the escapes of a JSON string as the decoder reads it, for every string of a feed:
// inline, since most strings are short and a call would cost as much as the look.

#include "model/json/block_kernels.h"

#include <string_view>

namespace quillnest {

// Whether what stands between the quotes of a JSON string holds an escape: a backslash. For a
// string that at least 16 readable bytes follow (one inside a JSON body with simdjson's padding
// after it), which lets its last bytes be read as one block, those past its end masked off.
inline bool jsonStringHasEscapes(std::string_view raw) {
  if constexpr (!blocks::kBlockKernels) {
    return raw.find('\\') != std::string_view::npos;
  } else {
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    const auto* const end = p + raw.size();
    for (; end - p >= 16; p += 16) {
      if (blocks::backslashes(p) != 0) return true;
    }
    return p < end && (blocks::backslashes(p) & ((1u << (end - p)) - 1)) != 0;
  }
}

}  // namespace quillnest
