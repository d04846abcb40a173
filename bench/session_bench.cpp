// The app at work in a desktop session of its own (Xvfb, openbox, a private session bus), as
// its own process, each run with settings and cache folders of its own.
//
//   quillnest-bench-session refresh --host HOST --server SERVER --feed FEED [--repetitions N]
//       HOST is quillnest-bench-app (the app's own main with the frame observer), run with the
//       basic render loop, where every frame is made on the main thread: a gap between two
//       frames while something moves is a stall of the main thread. Each run starts the app on
//       SERVER (quillnest-bench-server) serving FEED with gzip, waits for the first load, then
//       pulls the list down with the pointer (xdotool) and lets go, as a person refreshes. The
//       feed is unchanged for one run (the refresh is answered 304 and the kept body is used)
//       and changes before each answer for another (the refresh brings the whole body again).
//       Measured: the longest gap between frames from the first frame, or from the release, to
//       the new list's first frame (the first frame after the store's entries were assigned),
//       and the time from the release to that frame. Then F5 is pressed, as a person refreshes
//       with the keyboard, with nothing moving on the screen. For the pull and for F5: the
//       longest span of work of the main thread (app_host.cpp) that ended after the release or
//       the key and began before the new list's first frame, or in the quarter of a second after
//       it, where the previous feed is let go of.
//   quillnest-bench-session memory --app APP --server SERVER --feed FEED
//       APP is the app itself (quillnest). The peak (VmHWM) and resident size (VmRSS) of its
//       process once it shows FEED (its first refresh), then after each refresh (F5) up to the
//       fifth, of the unchanged feed (answered 304) and, in a second process, of a feed that
//       changes before each answer (200). A refresh is over when the server has answered and
//       the app has then used no processor time for a second.
//   quillnest-bench-session cold-start --host HOST --bare BARE --server SAMPLE_SERVER
//                                      [--repetitions N]
//       Process start to first frame of HOST against the sample server (with SSL_CERT_FILE as
//       the environment has it, and without), and of BARE (quillnest-bench-bare-window), each
//       in a fresh process, alternately: on the session's X server and on the offscreen
//       platform.
//
// Each mode prints one JSON object with its medians. With --keep FOLDER, each run's events (as
// frame_observer.h writes them) and the program's output are kept there, as <run>.events and
// <run>.log (run 0 of a mode being the uncounted run that warms the caches).

#include "bench/measuring.h"
#include "harness/child_process.h"
#include "harness/display_server.h"
#include "harness/private_session_bus.h"
#include "harness/process_usage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillnest::bench {
namespace {

struct Options {
  QString mode, host, app, bare, server, feed;
  QString keep;  // a folder where each run's events and output are kept, when given
  int repetitions = 5;
};

void fail(const char* what) { std::fprintf(stderr, "quillnest-bench-session: %s\n", what); }

// The desktop the app runs in: a private X server with a window manager (openbox, so that a
// window takes the focus and keys reach it), and a session bus of its own on which no service
// is started on demand.
struct Desktop {
  X11Session display;
  PrivateSessionBus bus;

  // Empty when both are up; otherwise what kept the first that failed from starting.
  QString failure() const {
    return display.failure().isEmpty() ? bus.failure() : display.failure();
  }
  // The environment of a client: the display, QT_QPA_PLATFORM=xcb and the bus, and none of the
  // caller's desktop.
  QProcessEnvironment environment() const { return bus.environment(display.environment()); }
};

// A refresh is over when the app has then used no processor time for a second.
constexpr std::chrono::seconds kQuiet{1};
constexpr std::chrono::minutes kIdleLimit{3};

// One line of the frame observer's file.
struct Event {
  std::string kind;
  long long at = 0;
  long long value = -1;
};

std::vector<Event> readEvents(const QString& path) {
  std::vector<Event> events;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return events;
  for (const QByteArray& line : file.readAll().split('\n')) {
    char kind[32];
    Event event;
    const int read = std::sscanf(line.constData(), "%31s %lld %lld", kind, &event.at, &event.value);
    if (read < 2) continue;
    event.kind = kind;
    events.push_back(event);
  }
  return events;
}

const Event* firstAfter(const std::vector<Event>& events, const char* kind, long long after) {
  for (const Event& event : events) {
    if (event.kind == kind && event.at > after) return &event;
  }
  return nullptr;
}

// Polls the file until `done` holds for its events or `limit` passes.
std::optional<std::vector<Event>> waitForEvents(
    const QString& path, const std::function<bool(const std::vector<Event>&)>& done,
    int limitMs = 180000) {
  const long long deadline = monotonicNs() + static_cast<long long>(limitMs) * 1000000;
  while (monotonicNs() < deadline) {
    std::vector<Event> events = readEvents(path);
    if (done(events)) return events;
    QThread::msleep(2);
  }
  return std::nullopt;
}

// The folders a run of the app has to itself, its settings pointing at `apiBase`. The cache
// folder is `caches`, shared by the runs of one measurement: what the graphics stack keeps
// there (Qt's and Mesa's compiled shaders) stays warm from run to run, as on a desktop where
// the app has been started before, while the app's own folder in it (its HTTP cache) is
// removed before each run, so that each run's first load is a first load. A first start ever
// would add the compiling of every shader the window draws with, which with Xvfb's software
// renderer (llvmpipe, which compiles shaders with LLVM) costs more than anything measured here.
class AppHome {
 public:
  // `keep`: where to copy the run's events and output to, as `keep`.events and `keep`.log.
  AppHome(const QString& apiBase, QString keep, QString caches)
      : keep_(std::move(keep)), caches_(std::move(caches)) {
    QDir(caches_).mkpath(QStringLiteral("."));
    QDir(QDir(caches_).filePath(QStringLiteral("Quillnest"))).removeRecursively();
    const QDir home(folder_.path());
    home.mkpath(QStringLiteral("config/Quillnest"));
    QSettings settings(home.filePath(QStringLiteral("config/Quillnest/Quillnest.conf")),
                       QSettings::IniFormat);
    settings.setValue(QStringLiteral("apiBase"), apiBase);
  }
  ~AppHome() {
    if (keep_.isEmpty()) return;
    QFile::remove(keep_ + QStringLiteral(".events"));
    QFile::remove(keep_ + QStringLiteral(".log"));
    QFile::copy(events(), keep_ + QStringLiteral(".events"));
    QFile::copy(log(), keep_ + QStringLiteral(".log"));
  }
  AppHome(const AppHome&) = delete;
  AppHome& operator=(const AppHome&) = delete;
  QString events() const { return QDir(folder_.path()).filePath(QStringLiteral("events")); }
  QString log() const { return QDir(folder_.path()).filePath(QStringLiteral("log")); }
  QProcessEnvironment environment(QProcessEnvironment environment) const {
    const QDir home(folder_.path());
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), caches_);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("QUILLNEST_BENCH_EVENTS"), events());
    for (const char* name :
         {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"}) {
      environment.remove(QString::fromLatin1(name));
    }
    return environment;
  }

 private:
  QTemporaryDir folder_;
  QString keep_;
  QString caches_;
};

// The name under which a run is kept: FOLDER/<name>, or nothing without --keep.
QString kept(const Options& options, const QString& name) {
  if (options.keep.isEmpty()) return {};
  QDir().mkpath(options.keep);
  return QDir(options.keep).filePath(name);
}

// A program of the session, stopped with the object.
class Running {
 public:
  Running(const QString& program, const QProcessEnvironment& environment, const QString& log) {
    process_.setProcessEnvironment(environment);
    process_.setStandardOutputFile(log);
    process_.setStandardErrorFile(log, QIODevice::Append);
    process_.start(program, {});
    process_.waitForStarted();
  }
  ~Running() { endProcess(process_); }
  long long pid() const { return process_.processId(); }
  bool running() const { return process_.state() == QProcess::Running; }

 private:
  QProcess process_;
};

// How long a refresh held the window still: the frames from `from` (a frame, or the release
// of the pull) to the first frame after `assigned`, the new list's.
struct Stall {
  double longestGapMs = 0;
  double medianGapMs = 0;
  double untilListMs = 0;  // from `from` to the new list's first frame
  int frames = 0;
};

std::optional<Stall> stallBetween(const std::vector<Event>& events, long long from,
                                  long long assigned) {
  std::vector<double> gaps;
  long long previous = from;
  for (const Event& event : events) {
    if (event.kind != "frame" || event.at <= from) continue;
    gaps.push_back((event.at - previous) / 1e6);
    previous = event.at;
    if (event.at > assigned) {
      Stall stall;
      stall.longestGapMs = *std::max_element(gaps.begin(), gaps.end());
      stall.medianGapMs = median(gaps);
      stall.untilListMs = (event.at - from) / 1e6;
      stall.frames = static_cast<int>(gaps.size());
      return stall;
    }
  }
  return std::nullopt;
}

// The first entries assigned after `after` and the frame after them, once both are there.
bool listShownAfter(const std::vector<Event>& events, long long after) {
  const Event* assigned = firstAfter(events, "entries", after);
  return assigned && firstAfter(events, "frame", assigned->at);
}

// The longest span of work of the main thread ("held" events) that ended after `from` and began
// before `until`, in milliseconds.
double longestHoldMs(const std::vector<Event>& events, long long from, long long until) {
  long long longest = 0;
  for (const Event& event : events) {
    if (event.kind == "held" && event.at > from && event.at - event.value < until) {
      longest = std::max(longest, event.value);
    }
  }
  return longest / 1e6;
}

// Where the previous feed is let go of: after the new list's first frame.
constexpr long long kReleaseAfterListNs = 250'000'000;

struct RefreshRun {
  Stall firstLoad, pull;
  double pullHoldMs = 0, keyHoldMs = 0;
  long long entries = 0;
  int pullStatus = 0, keyStatus = 0;
};

int statusOf(const std::vector<std::pair<int, long long>>& answers) {
  return answers.size() == 1 ? answers.front().first : -static_cast<int>(answers.size());
}

// One process: the first load, then a pull to refresh.
std::optional<RefreshRun> runRefresh(const Desktop& session, const Options& options,
                                     const QString& caches, bool changing, int repetition) {
  QStringList arguments = {QStringLiteral("--feed"), options.feed};
  if (changing) arguments << QStringLiteral("--changing");
  ServerProcess server(options.server, arguments);
  const QString base = server.base();
  if (base.isEmpty()) return fail("the feed server did not start"), std::nullopt;
  ServedAnswers served(server.process());
  const AppHome home(
      base,
      kept(options, QStringLiteral("refresh-%1-%2")
                        .arg(changing ? QStringLiteral("changing") : QStringLiteral("unchanged"))
                        .arg(repetition + 1)),
      caches);
  QProcessEnvironment environment = home.environment(session.environment());
  // Every frame on the main thread: a frame that does not come is the main thread held up.
  environment.insert(QStringLiteral("QSG_RENDER_LOOP"), QStringLiteral("basic"));
  const Running app(options.host, environment, home.log());

  RefreshRun run;
  const auto loaded = waitForEvents(
      home.events(), [](const std::vector<Event>& events) { return listShownAfter(events, 0); });
  if (!loaded) return fail("the first load never showed"), std::nullopt;
  const Event* firstFrame = firstAfter(*loaded, "frame", 0);
  const Event* assigned = firstAfter(*loaded, "entries", 0);
  run.entries = assigned->value;
  run.firstLoad = *stallBetween(*loaded, firstFrame->at, assigned->at);
  served.takeNew();

  // Whatever the first load set going comes to rest before the pull.
  QThread::msleep(1500);
  const std::optional<QString> window = session.display.waitForWindowOf(app.pid());
  if (!window) return fail("the app's window was not found"), std::nullopt;
  const QSize size = session.display.geometryOf(*window).size();
  if (size.isEmpty()) return fail("the app's window has no size"), std::nullopt;

  // Pressed a third of the way down, pulled 240 points in 12 steps over about 0.4 s (past the
  // refresh threshold of 70), let go.
  const long long pulledAt = monotonicNs();
  const QPoint from(size.width() / 2, size.height() / 3);
  if (!session.display.drag(*window, from, from + QPoint(0, 240), 12,
                            std::chrono::milliseconds(396)))
    return fail("xdotool could not pull the list"), std::nullopt;

  const auto refreshed = waitForEvents(home.events(), [&](const std::vector<Event>& events) {
    const Event* release = firstAfter(events, "release", pulledAt);
    return release && listShownAfter(events, release->at);
  });
  if (!refreshed) return fail("the pull did not refresh the list"), std::nullopt;
  const Event* release = firstAfter(*refreshed, "release", pulledAt);
  run.pull =
      *stallBetween(*refreshed, release->at, firstAfter(*refreshed, "entries", release->at)->at);
  const long long pullListAt = release->at + static_cast<long long>(run.pull.untilListMs * 1e6);
  QThread::msleep(1500);
  run.pullHoldMs =
      longestHoldMs(readEvents(home.events()), release->at, pullListAt + kReleaseAfterListNs);
  run.pullStatus = statusOf(served.takeNew());

  // F5, once the window has the keyboard and whatever its activation set going is over.
  session.display.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), *window});
  const auto settled = waitForEvents(home.events(), [](const std::vector<Event>& events) {
    const auto last = std::find_if(events.rbegin(), events.rend(),
                                   [](const Event& event) { return event.kind == "loading"; });
    return last != events.rend() && last->value == 0 && monotonicNs() - last->at > 1000000000LL;
  });
  if (!settled) return fail("the app did not settle before F5"), std::nullopt;
  served.takeNew();
  const long long pressedAt = monotonicNs();
  if (!session.display.xdotool({QStringLiteral("key"), QStringLiteral("F5")})) {
    return fail("xdotool could not press F5"), std::nullopt;
  }
  // The refresh's shortcut takes the key before the window sees it: the press is timed here.
  const auto keyed = waitForEvents(home.events(), [&](const std::vector<Event>& events) {
    return listShownAfter(events, pressedAt);
  });
  if (!keyed) return fail("F5 did not refresh the list"), std::nullopt;
  const long long keyListAt =
      firstAfter(*keyed, "frame", firstAfter(*keyed, "entries", pressedAt)->at)->at;
  QThread::msleep(1500);
  run.keyHoldMs =
      longestHoldMs(readEvents(home.events()), pressedAt, keyListAt + kReleaseAfterListNs);
  run.keyStatus = statusOf(served.takeNew());
  return run;
}

int measureRefresh(const Options& options) {
  const Desktop session;
  if (!session.failure().isEmpty()) return fail(session.failure().toUtf8().constData()), 1;
  std::map<std::string, std::vector<double>> values;
  long long entries = 0;
  // A first run, not counted, warms the graphics stack's caches (see AppHome).
  const QTemporaryDir caches;
  if (!runRefresh(session, options, caches.path(), false, -1)) return 1;
  for (int repetition = 0; repetition < options.repetitions; ++repetition) {
    for (const bool changing : {false, true}) {
      const std::optional<RefreshRun> run =
          runRefresh(session, options, caches.path(), changing, repetition);
      if (!run) return 1;
      const int expected = changing ? 200 : 304;
      if (run->pullStatus != expected || run->keyStatus != expected) {
        std::fprintf(stderr,
                     "quillnest-bench-session: the pull was answered %d and F5 %d, not %d\n",
                     run->pullStatus, run->keyStatus, expected);
        return 1;
      }
      entries = run->entries;
      values["firstLoadStallMs"].push_back(run->firstLoad.longestGapMs);
      values["firstLoadMedianGapMs"].push_back(run->firstLoad.medianGapMs);
      values["firstLoadFrames"].push_back(run->firstLoad.frames);
      const std::string name = changing ? "replaced" : "notModified";
      values[name + "StallMs"].push_back(run->pull.longestGapMs);
      values[name + "MedianGapMs"].push_back(run->pull.medianGapMs);
      values[name + "Frames"].push_back(run->pull.frames);
      values[name + "PullToListMs"].push_back(run->pull.untilListMs);
      values[name + "PullHoldMs"].push_back(run->pullHoldMs);
      values[name + "KeyHoldMs"].push_back(run->keyHoldMs);
    }
  }
  std::printf("{\"entries\": %lld", entries);
  for (const auto& [key, series] : values)
    std::printf(", \"%s\": %.3f", key.c_str(), median(series));
  std::printf("}\n");
  return 0;
}

// Waits for the server to have answered `count` requests since the last call, and for the app
// to be idle after them.
bool waitForAnswers(ServedAnswers& served, long long pid, std::size_t count,
                    std::vector<int>& statuses) {
  const long long deadline = monotonicNs() + 180LL * 1000000000;
  std::size_t seen = 0;
  while (seen < count && monotonicNs() < deadline) {
    for (const auto& [status, bytes] : served.takeNew()) {
      statuses.push_back(status);
      ++seen;
    }
  }
  return seen >= count && waitUntilIdle(pid, kQuiet, kIdleLimit);
}

struct MemoryRun {
  long heldPeakKb = 0;
  std::vector<long> rssAfterKb;  // after each refresh, the first load first
  long peakAfterKb = 0;          // after the last
  std::vector<int> statuses;     // of every answer, the first load's first
};

// The first load, then refreshes with F5 until the app has refreshed five times in all.
std::optional<MemoryRun> runMemory(const Desktop& session, const Options& options,
                                   const QString& caches, bool changing) {
  QStringList arguments = {QStringLiteral("--feed"), options.feed};
  if (changing) arguments << QStringLiteral("--changing");
  ServerProcess server(options.server, arguments);
  const QString base = server.base();
  if (base.isEmpty()) return fail("the feed server did not start"), std::nullopt;
  ServedAnswers served(server.process());
  const AppHome home(base,
                     kept(options, changing ? QStringLiteral("memory-changing")
                                            : QStringLiteral("memory-unchanged")),
                     caches);
  const Running app(options.app, home.environment(session.environment()), home.log());

  MemoryRun run;
  if (!waitForAnswers(served, app.pid(), 1, run.statuses))
    return fail("the first load did not end"), std::nullopt;
  const std::optional<QString> window = session.display.waitForWindowOf(app.pid());
  if (!window) return fail("the app's window was not found"), std::nullopt;
  // The window takes the focus, which the keys need; should becoming active refresh, that
  // refresh counts as one of the five.
  session.display.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), *window});
  waitUntilIdle(app.pid(), kQuiet, kIdleLimit);
  for (const auto& [status, bytes] : served.takeNew()) run.statuses.push_back(status);
  run.heldPeakKb = statusKb("VmHWM", app.pid());
  run.rssAfterKb.push_back(statusKb("VmRSS", app.pid()));
  while (run.statuses.size() < 5) {
    session.display.xdotool({QStringLiteral("key"), QStringLiteral("F5")});
    if (!waitForAnswers(served, app.pid(), 1, run.statuses))
      return fail("a refresh did not end"), std::nullopt;
    run.rssAfterKb.push_back(statusKb("VmRSS", app.pid()));
  }
  run.peakAfterKb = statusKb("VmHWM", app.pid());
  if (!app.running()) return fail("the app stopped"), std::nullopt;
  return run;
}

int measureMemory(const Options& options) {
  const Desktop session;
  if (!session.failure().isEmpty()) return fail(session.failure().toUtf8().constData()), 1;
  const qint64 bytes = QFileInfo(options.feed).size();
  // A first start, not counted, warms the graphics stack's caches (see AppHome).
  const QTemporaryDir caches;
  {
    ServerProcess server(options.server, {QStringLiteral("--feed"), options.feed});
    const QString base = server.base();
    ServedAnswers served(server.process());
    const AppHome home(base, {}, caches.path());
    const Running app(options.app, home.environment(session.environment()), home.log());
    std::vector<int> statuses;
    if (base.isEmpty() || !waitForAnswers(served, app.pid(), 1, statuses))
      return fail("the app did not start"), 1;
  }
  std::printf("{\"bytes\": %lld", static_cast<long long>(bytes));
  for (const bool changing : {false, true}) {
    const std::optional<MemoryRun> run = runMemory(session, options, caches.path(), changing);
    if (!run) return 1;
    const int expected = changing ? 200 : 304;
    for (std::size_t i = 1; i < run->statuses.size(); ++i) {
      if (run->statuses[i] != expected) {
        std::fprintf(stderr, "quillnest-bench-session: a refresh was answered %d, not %d\n",
                     run->statuses[i], expected);
        return 1;
      }
    }
    const char* name = changing ? "changed" : "unchanged";
    std::printf(", \"%sRefreshes\": %zu, \"%sHeldPeakKb\": %ld, \"%sPeakAfterKb\": %ld", name,
                run->statuses.size(), name, run->heldPeakKb, name, run->peakAfterKb);
    std::printf(", \"%sRssAfterFirstKb\": %ld, \"%sRssAfterLastKb\": %ld, \"%sRssAfterKb\": [",
                name, run->rssAfterKb.front(), name, run->rssAfterKb.back(), name);
    for (std::size_t i = 0; i < run->rssAfterKb.size(); ++i)
      std::printf("%s%ld", i ? ", " : "", run->rssAfterKb[i]);
    std::printf("]");
  }
  std::printf("}\n");
  return 0;
}

int measureColdStart(const Options& options) {
  const Desktop session;
  if (!session.failure().isEmpty()) return fail(session.failure().toUtf8().constData()), 1;
  ServerProcess server(options.server, {QStringLiteral("--port"), QStringLiteral("0")});
  const QString base = server.base();
  if (base.isEmpty()) return fail("the sample server did not start"), 1;

  // Start to first frame of one fresh process of `program`, in ms; -1 when it showed none.
  const QTemporaryDir caches;
  const auto firstFrame = [&](const QString& program, const QString& platform,
                              bool certificateFile) {
    const AppHome home(base, {}, caches.path());
    QProcessEnvironment environment = home.environment(session.environment());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!certificateFile) environment.remove(QStringLiteral("SSL_CERT_FILE"));
    const long long started = monotonicNs();
    const Running running(program, environment, home.log());
    const auto shown = waitForEvents(
        home.events(),
        [](const std::vector<Event>& events) { return firstAfter(events, "frame", 0); }, 60000);
    return shown ? (firstAfter(*shown, "frame", 0)->at - started) / 1e6 : -1.0;
  };
  const bool certificateFile = qEnvironmentVariableIsSet("SSL_CERT_FILE");
  std::printf("{\"certificateFile\": %s", certificateFile ? "true" : "false");
  for (const QString& platform : {QStringLiteral("xcb"), QStringLiteral("offscreen")}) {
    // One of each first, which fills the system's file caches and the graphics stack's
    // caches (see AppHome) for both.
    firstFrame(options.host, platform, true);
    firstFrame(options.bare, platform, true);
    std::vector<double> app, appWithoutFile, bare;
    for (int i = 0; i < options.repetitions; ++i) {
      app.push_back(firstFrame(options.host, platform, true));
      appWithoutFile.push_back(certificateFile ? firstFrame(options.host, platform, false)
                                               : app.back());
      bare.push_back(firstFrame(options.bare, platform, true));
      if (app.back() < 0 || appWithoutFile.back() < 0 || bare.back() < 0)
        return fail("a program showed no frame"), 1;
    }
    const std::string name = platform.toStdString();
    std::printf(
        ", \"%sAppFirstFrameMs\": %.3f, \"%sAppWithoutCertificateFileFirstFrameMs\": %.3f, "
        "\"%sBareFirstFrameMs\": %.3f",
        name.c_str(), median(app), name.c_str(), median(appWithoutFile), name.c_str(),
        median(bare));
  }
  std::printf("}\n");
  return 0;
}

}  // namespace
}  // namespace quillnest::bench

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  using namespace quillnest::bench;
  Options options;
  if (argc >= 2) options.mode = QString::fromLocal8Bit(argv[1]);
  for (int i = 2; i + 1 < argc; i += 2) {
    const QString value = QString::fromLocal8Bit(argv[i + 1]);
    if (std::strcmp(argv[i], "--host") == 0)
      options.host = value;
    else if (std::strcmp(argv[i], "--app") == 0)
      options.app = value;
    else if (std::strcmp(argv[i], "--bare") == 0)
      options.bare = value;
    else if (std::strcmp(argv[i], "--server") == 0)
      options.server = value;
    else if (std::strcmp(argv[i], "--feed") == 0)
      options.feed = value;
    else if (std::strcmp(argv[i], "--keep") == 0)
      options.keep = value;
    else if (std::strcmp(argv[i], "--repetitions") == 0)
      options.repetitions = std::max(1, value.toInt());
  }
  const bool hasServer = !options.server.isEmpty();
  if (options.mode == QStringLiteral("refresh") && hasServer && !options.host.isEmpty() &&
      !options.feed.isEmpty())
    return measureRefresh(options);
  if (options.mode == QStringLiteral("memory") && hasServer && !options.app.isEmpty() &&
      !options.feed.isEmpty())
    return measureMemory(options);
  if (options.mode == QStringLiteral("cold-start") && hasServer && !options.host.isEmpty() &&
      !options.bare.isEmpty())
    return measureColdStart(options);
  std::fprintf(stderr,
               "Usage: quillnest-bench-session refresh --host HOST --server SERVER --feed FEED "
               "[--repetitions N] [--keep FOLDER]\n"
               "       quillnest-bench-session memory --app APP --server SERVER --feed FEED "
               "[--keep FOLDER]\n"
               "       quillnest-bench-session cold-start --host HOST --bare BARE --server "
               "SAMPLE_SERVER [--repetitions N]\n");
  return 2;
}
