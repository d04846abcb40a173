/*
 * Scans the arguments left to right and answers the first exact match, so that the caller can exit
 * with the returned status before any window system is needed.
 */
#include "app/command_line.h"

#include <cstring>

namespace quillnest {
namespace {

constexpr char kUsage[] =
    "usage: quillnest [--help | --version]\n"
    "\n"
    "Opens a window that lists a diary server's days, newest first, and shows an entry in\n"
    "full. The server's address is set in the app. Started again while it runs, it opens\n"
    "another window in the running app.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

}  // namespace

std::optional<int> answerOption(int argc, char** argv, std::FILE* out) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, out);
      // Flushing now brings out a write error still hidden by buffering, such as a full disk, as
      // status 1.
      return std::fflush(out) == 0 ? 0 : 1;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs("quillnest " QUILLNEST_VERSION "\n", out);
      return std::fflush(out) == 0 ? 0 : 1;
    }
  }
  return std::nullopt;
}

}  // namespace quillnest
