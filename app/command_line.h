#pragma once
// The app's two options, answered before any window system is needed: --help prints how the
// app is started, --version its name and version, both on standard output. Any other argument
// is ignored (the app takes no others; Qt's own, such as -platform, are Qt's).

#include <cstdio>
#include <optional>

namespace quillnest {

// When the arguments hold --help or --version (the first of them counts), prints its answer
// to `out` and gives the exit status; otherwise nothing, and the app starts.
std::optional<int> answerOption(int argc, char** argv, std::FILE* out = stdout);

}  // namespace quillnest
