// The feed core on one feed file: the floors (a copy of the bytes; simdjson's DOM parse with a
// walk that touches every string; simdjson's On-Demand walk that unescapes every string), the app's
// decoder, sort, grouping and post-transfer refresh work, and the same decode written over
// QJsonDocument and over RapidJSON.
//
//   quillnest-bench-core --feed FILE [--allocation kept|app] [Google Benchmark flags]
//   quillnest-bench-core --feed FILE --verify   checks that every route gives our entries
//   quillnest-bench-core --implementation       prints the kernel simdjson picked for this
//   processor
//
// scripts/bench runs each benchmark of each feed size in a process of its own: how the heap was
// used before skews code that allocates a lot. How the process's allocator treats what an
// iteration frees is set for the whole run:
//   kept (the default)  freed blocks stay in the heap for the next iteration, which then
//                       writes memory it has written before. glibc's own thresholds move with
//                       what was freed last, so that one iteration found its pages and the next
//                       got fresh ones (about 40 or 50 ms for the same decode): this way the
//                       figure is the work itself, as the floors, which allocate nothing, are.
//   app                 the app's own policy (platform/memory/allocation_policy.h): every large
//   block
//                       is mapped anew and handed back when freed, so that every iteration
//                       writes fresh pages, as each refresh in the app does.

#include "bench/feed_equality.h"
#include "bench/qjson_feed_route.h"
#include "bench/rapidjson_feed_route.h"
#include "model/feed_decoder.h"
#include "platform/memory/allocation_policy.h"
#include "store/day_grouping.h"
#include "store/diary_store.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace quillnest::bench {
namespace {

std::string readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

// The body as the network layer hands it over.
QByteArray answerBody(const std::string& bytes) {
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::vector<DiaryEntry> decodeOrDie(const std::string& bytes) {
  FeedDecodeResult decoded = decodeFeedBody(answerBody(bytes));
  if (auto* failure = std::get_if<FeedDecodeFailure>(&decoded)) {
    std::fprintf(stderr, "the feed does not decode: %s\n",
                 failure->description.toUtf8().constData());
    std::exit(1);
  }
  return std::move(std::get<DiaryResponse>(decoded).entries);
}

// Reads every string of the DOM (its length and first byte) without copying any.
std::size_t touchEveryString(simdjson::dom::element value) {
  using simdjson::dom::element_type;
  std::size_t sum = 0;
  switch (value.type()) {
    case element_type::OBJECT: {
      simdjson::dom::object object;
      if (value.get_object().get(object) != simdjson::SUCCESS) break;
      for (auto member : object) sum += member.key.size() + touchEveryString(member.value);
      break;
    }
    case element_type::ARRAY: {
      simdjson::dom::array array;
      if (value.get_array().get(array) != simdjson::SUCCESS) break;
      for (auto item : array) sum += touchEveryString(item);
      break;
    }
    case element_type::STRING: {
      std::string_view text;
      if (value.get_string().get(text) != simdjson::SUCCESS) break;
      sum += text.size() + (text.empty() ? 0 : static_cast<unsigned char>(text.front()));
      break;
    }
    default: sum += 1;
  }
  return sum;
}

// Reads every value of an On-Demand document once, in order, as our decoder does: every string
// value unescaped (into the parser's string buffer), every number parsed, every key read as it
// stands in the text (our decoder matches keys so, unescaping only a key with an escape).
simdjson::error_code walkOnDemand(simdjson::ondemand::value value, std::size_t& sum) {
  using simdjson::ondemand::json_type;
  json_type type;
  if (const auto error = value.type().get(type)) return error;
  switch (type) {
    case json_type::object: {
      simdjson::ondemand::object object;
      if (const auto error = value.get_object().get(object)) return error;
      for (auto field : object) {
        simdjson::ondemand::field member;
        if (const auto error = std::move(field).get(member)) return error;
        sum += static_cast<unsigned char>(*member.key().raw());
        if (const auto error = walkOnDemand(member.value(), sum)) return error;
      }
      return simdjson::SUCCESS;
    }
    case json_type::array: {
      simdjson::ondemand::array array;
      if (const auto error = value.get_array().get(array)) return error;
      for (auto item : array) {
        simdjson::ondemand::value element;
        if (const auto error = std::move(item).get(element)) return error;
        if (const auto error = walkOnDemand(element, sum)) return error;
      }
      return simdjson::SUCCESS;
    }
    case json_type::string: {
      std::string_view text;
      if (const auto error = value.get_string().get(text)) return error;
      sum += text.size() + (text.empty() ? 0 : static_cast<unsigned char>(text.front()));
      return simdjson::SUCCESS;
    }
    case json_type::number: {
      simdjson::ondemand::number number;
      if (const auto error = value.get_number().get(number)) return error;
      sum += 1;
      return simdjson::SUCCESS;
    }
    case json_type::boolean: {
      bool truth = false;
      if (const auto error = value.get_bool().get(truth)) return error;
      sum += truth;
      return simdjson::SUCCESS;
    }
    case json_type::null: {
      bool null = false;
      if (const auto error = value.is_null().get(null)) return error;
      sum += null;
      return simdjson::SUCCESS;
    }
  }
  return simdjson::INCORRECT_TYPE;
}

void setThroughput(benchmark::State& state, const std::string& bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes.size()));
}

void registerAll(const std::string& bytes) {
  const auto add = [](const char* name, auto run) {
    benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseRealTime();
  };

  add("memcpy", [&bytes](benchmark::State& state) {
    std::unique_ptr<char[]> target(new char[bytes.size()]);
    std::memset(target.get(), 0, bytes.size());
    for (auto _ : state) {
      std::memcpy(target.get(), bytes.data(), bytes.size());
      benchmark::DoNotOptimize(target.get());
      benchmark::ClobberMemory();
    }
    setThroughput(state, bytes);
  });

  add("parse_floor", [&bytes](benchmark::State& state) {
    const simdjson::padded_string padded(bytes);
    simdjson::dom::parser parser;
    for (auto _ : state) {
      simdjson::dom::element root;
      if (parser.parse(padded).get(root) != simdjson::SUCCESS) state.SkipWithError("no JSON");
      benchmark::DoNotOptimize(touchEveryString(root));
    }
    setThroughput(state, bytes);
  });

  // The floor that matches our decoder, which reads the body with the On-Demand front end.
  add("parse_floor_ondemand", [&bytes](benchmark::State& state) {
    const simdjson::padded_string padded(bytes);
    simdjson::ondemand::parser parser;
    for (auto _ : state) {
      simdjson::ondemand::document document;
      simdjson::ondemand::value root;
      std::size_t sum = 0;
      if (parser.iterate(padded).get(document) != simdjson::SUCCESS ||
          document.get_value().get(root) != simdjson::SUCCESS ||
          walkOnDemand(root, sum) != simdjson::SUCCESS) {
        state.SkipWithError("no JSON");
        break;
      }
      benchmark::DoNotOptimize(sum);
    }
    setThroughput(state, bytes);
  });

  add("decode", [&bytes](benchmark::State& state) {
    for (auto _ : state) {
      state.PauseTiming();
      QByteArray body = answerBody(bytes);
      state.ResumeTiming();
      FeedDecodeResult decoded = decodeFeedBody(std::move(body));
      benchmark::DoNotOptimize(decoded);
      state.PauseTiming();
      decoded = FeedDecodeFailure{};
      state.ResumeTiming();
    }
    setThroughput(state, bytes);
  });

  add("sort", [&bytes](benchmark::State& state) {
    const std::vector<DiaryEntry> feedOrder = decodeOrDie(bytes);
    for (auto _ : state) {
      state.PauseTiming();
      std::vector<DiaryEntry> entries = feedOrder;
      state.ResumeTiming();
      sortNewestDayFirst(entries);
      benchmark::DoNotOptimize(entries.data());
      state.PauseTiming();
      entries = {};
      state.ResumeTiming();
    }
  });

  add("by_date", [&bytes](benchmark::State& state) {
    std::vector<DiaryEntry> entries = decodeOrDie(bytes);
    sortNewestDayFirst(entries);
    for (auto _ : state) {
      std::vector<DayGroup> groups = groupByDay(entries);
      benchmark::DoNotOptimize(groups.data());
    }
  });

  // What a refresh does between the transfer and the redraw: decode, sort, and assign the
  // list in place of the previous one (which is released then).
  add("refresh_work", [&bytes](benchmark::State& state) {
    std::vector<DiaryEntry> held = decodeOrDie(bytes);
    for (auto _ : state) {
      state.PauseTiming();
      QByteArray body = answerBody(bytes);
      state.ResumeTiming();
      FeedDecodeResult decoded = decodeFeedBody(std::move(body));
      std::vector<DiaryEntry> entries = std::move(std::get<DiaryResponse>(decoded).entries);
      sortNewestDayFirst(entries);
      held = std::move(entries);
      benchmark::DoNotOptimize(held.data());
    }
    setThroughput(state, bytes);
  });

  // Decode, sort and the grouping of the first redraw: the work from the bytes to the list.
  add("decode_sort_group", [&bytes](benchmark::State& state) {
    for (auto _ : state) {
      state.PauseTiming();
      QByteArray body = answerBody(bytes);
      state.ResumeTiming();
      FeedDecodeResult decoded = decodeFeedBody(std::move(body));
      std::vector<DiaryEntry> entries = std::move(std::get<DiaryResponse>(decoded).entries);
      sortNewestDayFirst(entries);
      std::vector<DayGroup> groups = groupByDay(entries);
      benchmark::DoNotOptimize(groups.data());
      state.PauseTiming();
      groups = {};
      entries = {};
      state.ResumeTiming();
    }
    setThroughput(state, bytes);
  });

  add("qjson_route", [&bytes](benchmark::State& state) {
    for (auto _ : state) {
      state.PauseTiming();
      QByteArray body = answerBody(bytes);
      state.ResumeTiming();
      std::optional<QtDiaryFeed> feed = decodeFeedWithQJson(body);
      benchmark::DoNotOptimize(feed);
      state.PauseTiming();
      feed.reset();
      body = QByteArray();
      state.ResumeTiming();
    }
    setThroughput(state, bytes);
  });

  add("rapidjson_route", [&bytes](benchmark::State& state) {
    for (auto _ : state) {
      std::optional<StdDiaryFeed> feed = decodeFeedWithRapidJson(bytes);
      benchmark::DoNotOptimize(feed);
      state.PauseTiming();
      feed.reset();
      state.ResumeTiming();
    }
    setThroughput(state, bytes);
  });
}

// Freed blocks stay in the heap (see the top of this file). glibc only: elsewhere the
// allocator keeps its own ways.
void keepFreedMemory() {
#if defined(__GLIBC__)
  // The largest threshold glibc takes (blocks above it are still mapped on their own, as the
  // bodies are), and a heap that is never trimmed. Setting them fixes them.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
#endif
}

int verify(const std::string& bytes) {
  const std::vector<DiaryEntry> ours = decodeOrDie(bytes);
  const std::optional<QtDiaryFeed> qt = decodeFeedWithQJson(answerBody(bytes));
  const std::optional<StdDiaryFeed> rapid = decodeFeedWithRapidJson(bytes);
  std::string qtDifference = qt ? differenceFrom(ours, *qt) : "the feed does not decode";
  std::string rapidDifference = rapid ? differenceFrom(ours, *rapid) : "the feed does not decode";
  if (!qtDifference.empty())
    std::fprintf(stderr, "QJsonDocument route: %s\n", qtDifference.c_str());
  if (!rapidDifference.empty())
    std::fprintf(stderr, "RapidJSON route: %s\n", rapidDifference.c_str());
  if (!qtDifference.empty() || !rapidDifference.empty()) return 1;
  std::printf("%zu entries: the QJsonDocument and RapidJSON routes give the same entries\n",
              ours.size());
  return 0;
}

}  // namespace
}  // namespace quillnest::bench

int main(int argc, char** argv) {
  const char* feedPath = nullptr;
  const char* allocation = "kept";
  bool verifyOnly = false;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--feed") == 0 && i + 1 < argc) {
      feedPath = argv[++i];
    } else if (std::strcmp(argv[i], "--allocation") == 0 && i + 1 < argc) {
      allocation = argv[++i];
    } else if (std::strcmp(argv[i], "--verify") == 0) {
      verifyOnly = true;
    } else if (std::strcmp(argv[i], "--implementation") == 0) {
      const simdjson::implementation* kernel = simdjson::get_active_implementation();
      std::printf("%s (%s)\n", kernel->name().c_str(), kernel->description().c_str());
      return 0;
    } else {
      rest.push_back(argv[i]);
    }
  }
  const bool appAllocation = std::strcmp(allocation, "app") == 0;
  if (!feedPath || (!appAllocation && std::strcmp(allocation, "kept") != 0)) {
    std::fprintf(stderr,
                 "Usage: quillnest-bench-core --feed FILE [--allocation kept|app] [--verify] "
                 "[benchmark flags]\n       quillnest-bench-core --implementation\n");
    return 2;
  }
  // Before anything is allocated.
  if (appAllocation) {
    quillnest::useAllocationPolicy();
  } else {
    quillnest::bench::keepFreedMemory();
  }
  const std::string bytes = quillnest::bench::readFile(feedPath);
  if (bytes.empty()) {
    std::fprintf(stderr, "quillnest-bench-core: cannot read %s\n", feedPath);
    return 1;
  }
  if (verifyOnly) return quillnest::bench::verify(bytes);

  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 2;
  quillnest::bench::registerAll(bytes);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
