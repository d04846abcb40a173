#pragma once
// The address whose kept answer the cache reader's fuzzer reads, and for which its seeds are
// written.

namespace quillnest::fuzzing {

inline constexpr char kKeptAddress[] = "http://127.0.0.1:8080/qn/diary/api/entries";

}  // namespace quillnest::fuzzing
