// The memory that holding one decoded feed takes: the peak resident size of this process
// (VmHWM) once the feed has been read as the network layer hands it over, decoded, sorted and
// grouped once, and its bytes let go of (as a refresh does). One feed, one route, one process:
//
//   quillnest-bench-memory --feed FILE --route ours|qjson|rapidjson
//
// Prints one JSON object: the feed's size, the resident size before it was read, and the peak
// and the resident size while the result is held.

#include "bench/measuring.h"
#include "bench/qjson_feed_route.h"
#include "bench/rapidjson_feed_route.h"
#include "model/feed_decoder.h"
#include "store/day_grouping.h"
#include "store/diary_store.h"

#include <QByteArray>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

using quillnest::bench::statusKb;

int main(int argc, char** argv) {
  const char* feedPath = nullptr;
  std::string route;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--feed") == 0) feedPath = argv[i + 1];
    if (std::strcmp(argv[i], "--route") == 0) route = argv[i + 1];
  }
  if (!feedPath || (route != "ours" && route != "qjson" && route != "rapidjson")) {
    std::fprintf(stderr,
                 "Usage: quillnest-bench-memory --feed FILE --route ours|qjson|rapidjson\n");
    return 2;
  }
  const long baselineKb = statusKb("VmRSS");

  QFile file(QString::fromLocal8Bit(feedPath));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "quillnest-bench-memory: cannot read %s\n", feedPath);
    return 1;
  }
  QByteArray body = file.readAll();
  file.close();
  const qsizetype bytes = body.size();

  std::size_t held = 0;
  // Each route keeps its result alive to the end of main, where the figures are taken.
  quillnest::FeedDecodeResult ours;
  std::vector<quillnest::DayGroup> groups;
  std::optional<quillnest::bench::QtDiaryFeed> qt;
  std::optional<quillnest::bench::StdDiaryFeed> standard;
  if (route == "ours") {
    ours = quillnest::decodeFeedBody(std::move(body));
    auto* feed = std::get_if<quillnest::DiaryResponse>(&ours);
    if (!feed) return 1;
    quillnest::sortNewestDayFirst(feed->entries);
    groups = quillnest::groupByDay(feed->entries);  // what the first redraw reads
    held = feed->entries.size();
  } else if (route == "qjson") {
    qt = quillnest::bench::decodeFeedWithQJson(body);
    body = QByteArray();
    if (!qt) return 1;
    held = static_cast<std::size_t>(qt->entries.size());
  } else {
    standard = quillnest::bench::decodeFeedWithRapidJson(
        std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
    body = QByteArray();
    if (!standard) return 1;
    held = standard->entries.size();
  }

  std::printf(
      "{\"route\": \"%s\", \"bytes\": %lld, \"entries\": %zu, \"baselineKb\": %ld, "
      "\"peakKb\": %ld, \"heldKb\": %ld}\n",
      route.c_str(), static_cast<long long>(bytes), held, baselineKb, statusKb("VmHWM"),
      statusKb("VmRSS"));
  return 0;
}
