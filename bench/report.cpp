// Prints the table of one benchmark run: the medians of every benchmark for every feed size,
// and the ratios that the targets are set in.
//
//   quillnest-bench-report DIRECTORY SIZE...
//
// DIRECTORY holds what scripts/bench wrote: machine.txt (the processor),
// core-<size>-<benchmark>.json and list-<size>-<benchmark>.json (Google Benchmark),
// memory-<size>-<route>.json,
// network-<size>-[shared-]<gzip|identity>.json, screens-<size>-<run>.json,
// session-refresh-<size>.json, session-memory-<size>.json and cold-start.json.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Every file the report reads is resolved against this, so main must set it before the first
// lookup; until then it stands for the current working directory. Nothing changes it after that.
QDir directory;

// Returns nothing for a file that cannot be opened, one that does not parse, and one whose top
// level is not an object. Callers cannot tell these apart, and the table shows a dash for each.
// Nothing is cached: each lookup opens and parses the file again, so two fields of one file cost
// two reads.
std::optional<QJsonObject> readObject(const QString& name) {
  QFile file(directory.filePath(name));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
  if (!document.isObject()) return std::nullopt;
  return document.object();
}

// The median time of one Google Benchmark of the program `program` ("core", "list"), in
// milliseconds.
std::optional<double> benchmarkMs(const QString& program, const QString& size,
                                  const QString& benchmark) {
  // The three texts are substituted in one pass: "core", "10000" and "decode" give
  // core-10000-decode.json.
  const auto report = readObject(QStringLiteral("%1-%2-%3.json").arg(program, size, benchmark));
  if (!report) return std::nullopt;
  // The median of the repetitions; a run of one repetition has no aggregates, only itself.
  const QJsonArray runs = report->value(QStringLiteral("benchmarks")).toArray();
  for (const QJsonValue& run : runs) {
    const QJsonObject row = run.toObject();
    // With five repetitions the array holds the single runs and several aggregates, and this lets
    // through just the row marked median. The size test admits an unmarked row when it stands
    // alone. The first row let through decides the result.
    if (row.value(QStringLiteral("aggregate_name")).toString() != QStringLiteral("median") &&
        runs.size() != 1)
      continue;
    const double time = row.value(QStringLiteral("real_time")).toDouble();
    const QString unit = row.value(QStringLiteral("time_unit")).toString();
    // Google Benchmark writes each time in the unit its benchmark chose, so everything is brought
    // to milliseconds here: 2500000 ns becomes 2.5, 2500 us becomes 2.5 and 0.5 s becomes 500.
    // Without this, ratios between benchmarks of different units would be meaningless. A time in
    // ms falls through unchanged, as does one with any other unit text.
    if (unit == QStringLiteral("ns")) return time / 1e6;
    if (unit == QStringLiteral("us")) return time / 1e3;
    if (unit == QStringLiteral("s")) return time * 1e3;
    return time;
  }
  // Reached when there is no "benchmarks" array, since toArray then gives an empty one, or when
  // several rows exist and none is a median.
  return std::nullopt;
}

// The benchmark name is the last part of the file name, so a variant such as
// "decode_sort_group-app" is simply another file, core-<size>-decode_sort_group-app.json.
std::optional<double> coreMs(const QString& size, const QString& benchmark) {
  return benchmarkMs(QStringLiteral("core"), size, benchmark);
}

// The test for the key keeps a missing figure apart from a measured 0: the first prints as a dash,
// the second as a number. A value that is present but not a number reads as 0. The key is used
// just during the call, so a pointer into a temporary string will do.
std::optional<double> field(const QString& name, const char* key) {
  const auto object = readObject(name);
  if (!object || !object->contains(QLatin1StringView(key))) return std::nullopt;
  return object->value(QLatin1StringView(key)).toDouble();
}

// The median of `key` over the files named `prefix`-<run>.json.
std::optional<double> medianField(const QString& prefix, const char* key) {
  std::vector<double> values;
  // The hyphen before the star keeps sizes apart: "screens-10000" matches screens-10000-1.json but
  // not screens-100000-1.json. The listing gives bare names, which field() resolves against the
  // directory again.
  for (const QString& name :
       directory.entryList({prefix + QStringLiteral("-*.json")}, QDir::Files)) {
    // A run that lacks the file's figure is left out rather than counted as 0, which would pull
    // the median down.
    if (const auto value = field(name, key)) values.push_back(*value);
  }
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  // The middle of the sorted values: index 1 of three. For an even count it takes the upper of the
  // two middle ones, index 2 of four, with no averaging. The check for emptiness above keeps the
  // index in range.
  return values[values.size() / 2];
}

// A missing figure on either side makes the ratio missing too, so one absent file turns the cells
// that depend on it into dashes and leaves the rest of the table alone. A zero divisor counts as
// missing, which keeps "inf" and "nan" out of the output.
std::optional<double> ratio(std::optional<double> a, std::optional<double> b) {
  if (!a || !b || *b == 0) return std::nullopt;
  return *a / *b;
}

// The format must hold exactly one conversion for a double: "%.2f" turns 1.456 into "1.46". The
// text is cut to 31 characters if it would be longer.
std::string number(std::optional<double> value, const char* format) {
  if (!value) return "-";
  char text[32];
  std::snprintf(text, sizeof text, format, *value);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  // Asking for at least one size also guarantees that sizes.front(), the base of several rows
  // below, exists.
  if (argc < 3) {
    std::fprintf(stderr, "Usage: quillnest-bench-report DIRECTORY SIZE...\n");
    return 2;
  }
  // The directory is not checked for existence; a wrong path shows up as a table full of dashes.
  directory = QDir(QString::fromLocal8Bit(argv[1]));
  std::vector<QString> sizes;
  // Sizes stay text because they are only pasted into file names and the heading row. Their order
  // is the order of the columns, and the rows that compare with the smallest feed take the first
  // one, so the smallest belongs first on the command line.
  for (int i = 2; i < argc; ++i) sizes.push_back(QString::fromLocal8Bit(argv[i]));

  using Cell = std::function<std::string(const QString&)>;
  // Prints one line: the label padded to 58 characters, then one right-aligned cell for each size.
  // The cell function runs here, so files are read while the table is being printed. A longer
  // label is not cut; it moves its own cells to the right.
  const auto row = [&](const char* label, const Cell& cell) {
    std::printf("%-58s", label);
    for (const QString& size : sizes) std::printf(" %12s", cell(size).c_str());
    std::printf("\n");
  };
  // Like the helpers after it, this returns a function that row() calls later, once for each size.
  // The inner function copies the pointer, because the outer parameter is gone by then; the text
  // it points to must live on, which string literals do.
  const auto ms = [&](const char* benchmark) {
    return [benchmark](const QString& size) {
      return number(coreMs(size, QString::fromLatin1(benchmark)), "%.3f");
    };
  };
  // Divides a by b, so the order of the arguments decides which way is good. The rows against a
  // floor put our time on top and want a small number; the rows against another route put ours
  // below and want a large one.
  const auto coreRatio = [&](const char* a, const char* b) {
    return [a, b](const QString& size) {
      return number(
          ratio(coreMs(size, QString::fromLatin1(a)), coreMs(size, QString::fromLatin1(b))),
          "%.2f");
    };
  };
  const auto memory = [&](const char* route) {
    return [route](const QString& size) {
      const QString name =
          QStringLiteral("memory-%1-%2.json").arg(size, QString::fromLatin1(route));
      const auto peak = field(name, "peakKb"), bytes = field(name, "bytes");
      // Peaks are in units of 1024 bytes and feed sizes in bytes, hence the factor: a peak of
      // 20480 for a feed of 10485760 bytes gives 2.00.
      return number(peak && bytes ? std::optional<double>(*peak * 1024 / *bytes) : std::nullopt,
                    "%.2f");
    };
  };
  // As memory(), but what the process already held is taken off first, leaving the cost of the
  // feed itself. With a peak of 30720, a start of 20480 and a feed of 10485760 bytes, the cell is
  // 1.00.
  const auto memoryAboveStart = [&](const char* route) {
    return [route](const QString& size) {
      const QString name =
          QStringLiteral("memory-%1-%2.json").arg(size, QString::fromLatin1(route));
      const auto peak = field(name, "peakKb"), start = field(name, "baselineKb"),
                 bytes = field(name, "bytes");
      return number(peak && start && bytes ? std::optional<double>((*peak - *start) * 1024 / *bytes)
                                           : std::nullopt,
                    "%.2f");
    };
  };
  // The coding is a piece of the file name, so "gzip" and "shared-gzip" pick different
  // measurements with the same keys.
  const auto network = [&](const char* coding, const char* key) {
    return [coding, key](const QString& size) {
      return number(
          field(QStringLiteral("network-%1-%2.json").arg(size, QString::fromLatin1(coding)), key),
          "%.1f");
    };
  };
  const auto networkRatio = [&](const char* coding) {
    return [coding](const QString& size) {
      const QString name =
          QStringLiteral("network-%1-%2.json").arg(size, QString::fromLatin1(coding));
      // Both times come from the same file, so a refresh is held against the download measured
      // along with it.
      return number(ratio(field(name, "refreshMs"), field(name, "downloadMs")), "%.2f");
    };
  };

  // This line and the next are left out when their file is missing, unlike table cells, which show
  // a dash.
  QFile machine(directory.filePath(QStringLiteral("machine.txt")));
  if (machine.open(QIODevice::ReadOnly)) {
    std::printf("CPU: %s\n", machine.readAll().trimmed().constData());
  }
  QFile simdjsonKernel(directory.filePath(QStringLiteral("simdjson.txt")));
  if (simdjsonKernel.open(QIODevice::ReadOnly)) {
    std::printf("simdjson kernel: %s\n", simdjsonKernel.readAll().trimmed().constData());
  }
  std::printf("Medians; each benchmark of each size ran in processes of its own.\n\n");
  row("entries", [](const QString& size) { return size.toStdString(); });
  // The byte count comes from the memory probe's file, so this row needs that probe to have run.
  // Here a megabyte is 1000000 bytes; the process memory rows further down divide by 1024 twice.
  row("feed size (MB)", [](const QString& size) {
    const auto bytes = field(QStringLiteral("memory-%1-ours.json").arg(size), "bytes");
    return number(bytes ? std::optional<double>(*bytes / 1e6) : std::nullopt, "%.1f");
  });
  std::printf("\ntimes (ms)\n");
  row("  memcpy of the bytes (physical floor)", ms("memcpy"));
  row("  parse floor: simdjson DOM parse + walk over every string", ms("parse_floor"));
  row("  parse floor: simdjson On-Demand, every string unescaped", ms("parse_floor_ondemand"));
  row("  our decode (bytes to DiaryResponse)", ms("decode"));
  row("  our sort of entries (newest day first, stable)", ms("sort"));
  row("  our byDate", ms("by_date"));
  row("  refresh work: decode, stable sort, assignment", ms("refresh_work"));
  row("  decode + sort + byDate", ms("decode_sort_group"));
  row("  decode + sort + byDate, the app's allocator (fresh pages)", ms("decode_sort_group-app"));
  row("  QJsonDocument route (same strict decode)", ms("qjson_route"));
  row("  RapidJSON route (same strict decode)", ms("rapidjson_route"));
  std::printf("\nratios\n");
  // Targets are part of the label text. Nothing compares the figures with them, so changing a
  // target means changing the label, and a missed one does not affect the exit code.
  row("  decode + sort + byDate / On-Demand floor (target <= 1.6; 1.4 at 100000)",
      coreRatio("decode_sort_group", "parse_floor_ondemand"));
  row("  the same, the app's allocator / On-Demand floor",
      coreRatio("decode_sort_group-app", "parse_floor_ondemand"));
  row("  our decode / On-Demand floor", coreRatio("decode", "parse_floor_ondemand"));
  row("  decode + sort + byDate / DOM floor", coreRatio("decode_sort_group", "parse_floor"));
  row("  our decode / DOM floor", coreRatio("decode", "parse_floor"));
  // Here larger is better: 80 ms for the other route against 8 ms for ours prints 10.00.
  row("  QJsonDocument route / our decode            (target >= 8)",
      coreRatio("qjson_route", "decode"));
  row("  RapidJSON route / our decode                (target >= 3)",
      coreRatio("rapidjson_route", "decode"));
  std::printf("\nmemory: peak resident size (VmHWM) / feed size, holding the decoded feed\n");
  row("  ours, sorted and grouped once (a probe without Qt Quick)", memory("ours"));
  row("  QJsonDocument route", memory("qjson"));
  row("  RapidJSON route", memory("rapidjson"));
  row("  ours, above what the process held before reading", memoryAboveStart("ours"));
  std::printf("\nnetwork, over loopback (ms)\n");
  for (const char* coding : {"gzip", "identity"}) {
    // The name is wrapped in a std::string because == on two char pointers would compare
    // addresses, not text.
    const std::string heading =
        std::string("  feed sent ") +
        (std::string(coding) == "gzip" ? "compressed (gzip)" : "uncompressed");
    std::printf("%s\n", heading.c_str());
    row("    plain download, a manager of its own (transfer floor)", network(coding, "downloadMs"));
    row("    whole refresh of the store", network(coding, "refreshMs"));
    row("    refresh / download", networkRatio(coding));
    row("    cache: first refresh (200, kept)", network(coding, "firstCachedRefreshMs"));
    row("    cache: second refresh (304, kept body)", network(coding, "secondCachedRefreshMs"));
    // Byte counts go through the same helper as times, so they too print with one decimal, 1234 as
    // 1234.0.
    row("    cache: body bytes on the wire, first refresh", network(coding, "firstBodyBytes"));
    row("    cache: body bytes on the wire, second refresh", network(coding, "secondBodyBytes"));
  }
  std::printf("  through the app's shared session and its cache, the feed changed before each\n");
  for (const char* coding : {"shared-gzip", "shared-identity"}) {
    std::printf("    %s\n",
                std::string(coding) == "shared-gzip" ? "compressed (gzip)" : "uncompressed");
    row("      plain download, a manager of its own", network(coding, "downloadMs"));
    row("      whole refresh of the app's store (200, kept)", network(coding, "refreshMs"));
    row(std::string(coding) == "shared-gzip"
            ? "      refresh / download                    (target <= 1.1)"
            : "      refresh / download                    (target <= 1.2)",
        networkRatio(coding));
    row("      the answer kept, after the refresh ended", network(coding, "keptAfterMs"));
  }
  std::printf("\nscreens, offscreen, frames as fast as they come\n");
  // Each run writes a file of its own, and the cell is the median over those runs. For
  // "frameMedianMs" that is a median of medians, and for "frameMaxMs" the median of each run's
  // slowest frame, not the slowest of all runs.
  const auto screens = [&](const char* key, const char* format) {
    return [key, format](const QString& size) {
      return number(medianField(QStringLiteral("screens-%1").arg(size), key), format);
    };
  };
  row("  entries assigned to the list's first frame (ms)", screens("firstFrameMs", "%.1f"));
  row("  scrolling, median frame (ms)", screens("frameMedianMs", "%.1f"));
  row("  scrolling, slowest of 100 frames (ms)     (target < 16)", screens("frameMaxMs", "%.1f"));
  // The divisor is the first size's median, so the first column reads 1.00 whenever it was
  // measured and later columns show how the first frame grows with the feed.
  row("  first frame / first frame with the smallest feed (target < 2)", [&](const QString& size) {
    return number(
        ratio(medianField(QStringLiteral("screens-%1").arg(size), "firstFrameMs"),
              medianField(QStringLiteral("screens-%1").arg(sizes.front()), "firstFrameMs")),
        "%.2f");
  });
  // Joins two measurements: the peak is the median over the screen runs, the feed's bytes come
  // from the memory probe. That peak is read before the screens program builds the extra feeds for
  // its list timings, so they do not count in it.
  row("  the app's peak memory / feed size", [](const QString& size) {
    const auto peak = medianField(QStringLiteral("screens-%1").arg(size), "peakKb");
    const auto bytes = field(QStringLiteral("memory-%1-ours.json").arg(size), "bytes");
    return number(peak && bytes ? std::optional<double>(*peak * 1024 / *bytes) : std::nullopt,
                  "%.2f");
  });

  // The list taking a refresh's entries: made anew, as every refresh did before, or by what
  // changed.
  const auto list = [&](const char* benchmark) {
    return [benchmark](const QString& size) {
      return number(benchmarkMs(QStringLiteral("list"), size, QString::fromLatin1(benchmark)),
                    "%.1f");
    };
  };
  std::printf("\nthe list taking a refresh's entries (ms)\n");
  row("  its rows alone: made anew (a model reset)", list("list_anew"));
  row("  its rows alone: by what changed, the same feed again", list("list_unchanged"));
  row("  its rows alone: by what changed, a changed feed", list("list_changed"));
  row("  in the window, to the next frame: made anew", screens("listAnewMs", "%.1f"));
  row("  in the window, to the next frame: the same feed again",
      screens("listUnchangedMs", "%.1f"));
  row("  in the window, to the next frame: a changed feed", screens("listChangedMs", "%.1f"));

  // The app in a window of its own, on Xvfb with the basic render loop.
  const auto refreshField = [](const QString& size, const char* key) {
    return field(QStringLiteral("session-refresh-%1.json").arg(size), key);
  };
  // The key is copied because it is the outer function's parameter; the other helpers are captured
  // by reference, which holds as long as main's locals live.
  const auto refreshCell = [&](const char* key) {
    return [&, key](const QString& size) { return number(refreshField(size, key), "%.1f"); };
  };
  // Divides a figure of the app's session by the core benchmark of the same size, so 1.00 means
  // that it took as long as the bare work and the excess is what the app adds.
  const auto againstWork = [&](const char* key) {
    return [&, key](const QString& size) {
      return number(
          ratio(refreshField(size, key), coreMs(size, QStringLiteral("decode_sort_group"))),
          "%.2f");
    };
  };
  // The app's own refreshes write fresh pages, as the core's work does under the app's
  // allocator: that is the figure they are held to.
  const auto againstAppWork = [&](const char* key) {
    return [&, key](const QString& size) {
      return number(
          ratio(refreshField(size, key), coreMs(size, QStringLiteral("decode_sort_group-app"))),
          "%.2f");
    };
  };
  // The divisor is the plain gzip download from the network section, not the one measured with the
  // shared session.
  const auto againstDownload = [&](const char* key) {
    return [&, key](const QString& size) {
      return number(ratio(refreshField(size, key),
                          field(QStringLiteral("network-%1-gzip.json").arg(size), "downloadMs")),
                    "%.2f");
    };
  };
  std::printf(
      "\nthe app's window (Xvfb, basic render loop: a gap between frames is a main-thread "
      "stall)\n");
  std::printf("  longest gap between frames while the feed comes (ms)\n");
  row("    first load, gzip (from the first frame)", refreshCell("firstLoadStallMs"));
  row("    pull replacing the shown feed (200, gzip)", refreshCell("replacedStallMs"));
  row("    pull answered 304 (the kept body)", refreshCell("notModifiedStallMs"));
  row("    median gap, first load", refreshCell("firstLoadMedianGapMs"));
  std::printf("  against decode + sort + byDate of the same feed, the app's allocator\n");
  row("    first load, gzip      (target <= 1.5 at 100000)", againstAppWork("firstLoadStallMs"));
  row("    pull replacing        (target <= 1.5 at 10000)", againstAppWork("replacedStallMs"));
  row("    pull answered 304     (target <= 1.5 at 100000)", againstAppWork("notModifiedStallMs"));
  std::printf("  the main thread's longest span of work while the feed comes (ms)\n");
  row("    F5 replacing the shown feed (200, gzip)", refreshCell("replacedKeyHoldMs"));
  row("    pull replacing the shown feed (200, gzip)", refreshCell("replacedPullHoldMs"));
  row("    pull answered 304 (the kept body)", refreshCell("notModifiedPullHoldMs"));
  row("    F5 answered 304 (the kept body)", refreshCell("notModifiedKeyHoldMs"));
  std::printf("  against decode + sort + byDate of the same feed, the app's allocator\n");
  row("    F5 replacing          (target <= 1.25 at 100000)", againstAppWork("replacedKeyHoldMs"));
  row("    pull replacing        (target <= 1.25 at 100000)", againstAppWork("replacedPullHoldMs"));
  row("    pull answered 304     (target <= 1.25 at 100000)",
      againstAppWork("notModifiedPullHoldMs"));
  row("    F5 answered 304       (target <= 1.25 at 100000)",
      againstAppWork("notModifiedKeyHoldMs"));
  // The same four measurements as just above over a different divisor, so the two blocks differ
  // only by what the allocator costs the core's work.
  std::printf("  against decode + sort + byDate of the same feed, freed memory kept\n");
  row("    F5 replacing", againstWork("replacedKeyHoldMs"));
  row("    pull replacing", againstWork("replacedPullHoldMs"));
  row("    pull answered 304", againstWork("notModifiedPullHoldMs"));
  row("    F5 answered 304", againstWork("notModifiedKeyHoldMs"));
  std::printf("  pull released to the new list's first frame (ms)\n");
  row("    replacing the shown feed (200, gzip)", refreshCell("replacedPullToListMs"));
  row("    answered 304", refreshCell("notModifiedPullToListMs"));
  row("    plain download of the same bytes (gzip, from above)", network("gzip", "downloadMs"));
  row("    replacing / plain download", againstDownload("replacedPullToListMs"));
  row("    answered 304 / plain download", againstDownload("notModifiedPullToListMs"));

  // The app's own process (quillnest) on Xvfb.
  const auto memoryField = [](const QString& size, const char* key) {
    return field(QStringLiteral("session-memory-%1.json").arg(size), key);
  };
  const auto megabytes = [&](const char* key) {
    return [&, key](const QString& size) {
      const auto kb = memoryField(size, key);
      return number(kb ? std::optional<double>(*kb / 1024) : std::nullopt, "%.0f");
    };
  };
  // The base is the same for every key: the first size's peak while holding its feed. With a base
  // of 102400, a figure of 204800 and a feed of 52428800 bytes, the cell is 2.00. In the first
  // column the row for that very peak is 0.00, and a resident size below the base gives a negative
  // number.
  const auto aboveSmallest = [&](const char* key) {
    return [&, key](const QString& size) {
      const auto peak = memoryField(size, key), bytes = memoryField(size, "bytes");
      const auto smallest = memoryField(sizes.front(), "unchangedHeldPeakKb");
      return number(peak && bytes && smallest
                        ? std::optional<double>((*peak - *smallest) * 1024 / *bytes)
                        : std::nullopt,
                    "%.2f");
    };
  };
  // The name is the front half of two keys: "changed" reads changedRssAfterLastKb and
  // changedRssAfterFirstKb. A result of 1.00 means that the later refreshes left no more memory
  // resident than the first.
  const auto growth = [&](const char* name) {
    return [&, name](const QString& size) {
      const std::string prefix(name);
      // The joined keys are temporaries that live to the end of this statement, which is long
      // enough because memoryField returns a number and keeps no pointer.
      return number(ratio(memoryField(size, (prefix + "RssAfterLastKb").c_str()),
                          memoryField(size, (prefix + "RssAfterFirstKb").c_str())),
                    "%.2f");
    };
  };
  std::printf(
      "\nthe app's own process (quillnest on Xvfb), five refreshes in all, the first load first\n");
  row("  peak (VmHWM) holding the feed (MB)", megabytes("unchangedHeldPeakKb"));
  row("  peak after 5 refreshes, unchanged feed (304) (MB)", megabytes("unchangedPeakAfterKb"));
  row("  peak after 5 refreshes, changed feed (200) (MB)", megabytes("changedPeakAfterKb"));
  row("  resident (VmRSS) after the 5th, unchanged (MB)", megabytes("unchangedRssAfterLastKb"));
  row("  resident (VmRSS) after the 5th, changed (MB)", megabytes("changedRssAfterLastKb"));
  std::printf("  above the app's peak with the smallest feed, / feed size\n");
  row("    peak holding the feed (the first load) (target <= 2)",
      aboveSmallest("unchangedHeldPeakKb"));
  row("    resident after 5 refreshes, unchanged  (target <= 2)",
      aboveSmallest("unchangedRssAfterLastKb"));
  row("    resident after 5 refreshes, changed    (target <= 2)",
      aboveSmallest("changedRssAfterLastKb"));
  row("    peak over 5 refreshes, unchanged (two feeds at once)",
      aboveSmallest("unchangedPeakAfterKb"));
  row("    peak over 5 refreshes, changed (two feeds at once)",
      aboveSmallest("changedPeakAfterKb"));
  std::printf("  growth: resident after the 5th refresh / after the 1st\n");
  row("    unchanged feed (304)                   (target <= 1.1)", growth("unchanged"));
  row("    changed feed (200)                     (target <= 1.1)", growth("changed"));

  // The cold start does not depend on a feed size, so one file serves the whole section and its
  // lines are printed directly, with one value each, instead of through row().
  const QString cold = QStringLiteral("cold-start.json");
  std::printf("\ncold start to the first frame, against the sample server (ms)\n");
  for (const char* platform : {"xcb", "offscreen"}) {
    const std::string prefix(platform);
    // The platform is the front of each key, giving xcbAppFirstFrameMs and
    // offscreenAppFirstFrameMs. The three times are read once and used again for the ratios below.
    const auto app = field(cold, (prefix + "AppFirstFrameMs").c_str());
    const auto withoutFile =
        field(cold, (prefix + "AppWithoutCertificateFileFirstFrameMs").c_str());
    const auto bare = field(cold, (prefix + "BareFirstFrameMs").c_str());
    std::printf("  %s\n", prefix == "xcb" ? "on Xvfb (xcb, openbox, the default render loop)"
                                          : "offscreen platform");
    std::printf("    the app (its own main)                                   %s\n",
                number(app, "%.1f").c_str());
    std::printf("    the app without SSL_CERT_FILE (no certificates to load)  %s\n",
                number(withoutFile, "%.1f").c_str());
    std::printf("    a minimal Qt Quick program (own binary, same QML build)  %s\n",
                number(bare, "%.1f").c_str());
    std::printf("    app / minimal program                (target <= 1.3)    %s\n",
                number(ratio(app, bare), "%.2f").c_str());
    std::printf("    app without SSL_CERT_FILE / minimal program              %s\n",
                number(ratio(withoutFile, bare), "%.2f").c_str());
  }
  // Success is reported even when figures were missing; a script has to look for dashes in the
  // output to notice.
  return 0;
}
