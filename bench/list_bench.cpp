// The root list's rows when the store's entries change, on one feed file, without a view: the
// rows made anew (a model reset, what every refresh did before the rows were updated by what
// changed), and the update by what changed, for the same feed decoded again (every 304, and
// every 200 that brings equal entries) and for a changed one (list_feeds.h). Each takes the
// store's new entries as the list takes them (byDate, then the rows); the previous rows, and
// the feed they hold, are let go of afterwards, untimed, as the app lets them go after the new
// rows' first frame. What the list view then does is timed in the window, by
// quillnest-bench-screens.
//
//   quillnest-bench-list --feed FILE [Google Benchmark flags]

#include "bench/list_feeds.h"
#include "screens/diary_list_model.h"
#include "store/day_grouping.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace quillnest::bench {
namespace {

// Lets the rows that the last update let go of go (the model releases them on a timer).
void releaseLetGo() {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 5) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Shows `shown`, then times the list's taking `next`: anew, or by what changed.
void measure(benchmark::State& state, const std::vector<DiaryEntry>& shown,
             const std::vector<DiaryEntry>& next, bool anew) {
  DiaryListModel model;
  for (auto _ : state) {
    state.PauseTiming();
    model.showAnew(groupByDay(shown));
    releaseLetGo();
    state.ResumeTiming();
    if (anew) {
      model.showAnew(groupByDay(next));
    } else {
      model.show(groupByDay(next));
    }
    state.PauseTiming();
    releaseLetGo();
    state.ResumeTiming();
  }
}

void registerAll(const std::string& bytes) {
  // Two decodes of the same bytes: equal entries, each feed in storage of its own, as two
  // refreshes give them.
  static const std::vector<DiaryEntry> shown = storeEntries(bytes);
  static const std::vector<DiaryEntry> again = storeEntries(bytes);
  static const std::vector<DiaryEntry> changed = changedEntries(storeEntries(bytes));
  const auto add = [](const char* name, const std::vector<DiaryEntry>& next, bool anew) {
    // A set count of iterations: each also waits, untimed, for two releases, which a minimum
    // time of timed work would multiply by thousands with a small feed.
    const auto iterations = static_cast<benchmark::IterationCount>(
        std::clamp<std::size_t>(1'000'000 / std::max<std::size_t>(shown.size(), 1), 10, 500));
    benchmark::RegisterBenchmark(
        name, [&next, anew](benchmark::State& state) { measure(state, shown, next, anew); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(iterations);
  };
  add("list_anew", again, true);
  add("list_unchanged", again, false);
  add("list_changed", changed, false);
}

}  // namespace
}  // namespace quillnest::bench

int main(int argc, char** argv) {
  const char* feedPath = nullptr;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--feed") == 0 && i + 1 < argc) {
      feedPath = argv[++i];
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (!feedPath) {
    std::fprintf(stderr, "Usage: quillnest-bench-list --feed FILE [benchmark flags]\n");
    return 2;
  }
  const std::string bytes = quillnest::bench::readFeedFile(feedPath);
  if (bytes.empty()) {
    std::fprintf(stderr, "quillnest-bench-list: cannot read %s\n", feedPath);
    return 1;
  }
  QCoreApplication application(argc, argv);
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 2;
  quillnest::bench::registerAll(bytes);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
