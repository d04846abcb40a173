// Writes a generated diary feed to a file: quillnest-bench-feed ENTRIES FILE [SEED]
#include "harness/feed_generator.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "Usage: quillnest-bench-feed ENTRIES FILE [SEED]\n");
    return 2;
  }
  char* end = nullptr;
  const unsigned long long entries = std::strtoull(argv[1], &end, 10);
  // strtoull stops at the first character it cannot use, so "12x" leaves `end` at the x and is
  // refused, while "12" leaves it at the closing zero byte.
  if (*end != '\0') {
    std::fprintf(stderr, "quillnest-bench-feed: ENTRIES must be a number\n");
    return 2;
  }
  const unsigned long long seed =
      argc == 4 ? std::strtoull(argv[3], nullptr, 10) : quillnest::kDefaultFeedSeed;
  const std::string feed = quillnest::generateFeed(entries, seed);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(feed.data(), static_cast<std::streamsize>(feed.size()));
  // Closing comes before the check because it flushes the buffer: a failed open, write or flush
  // all leave the stream in a failed state, which the one test below sees.
  out.close();
  if (!out) {
    std::fprintf(stderr, "quillnest-bench-feed: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
