// quillnest-screenshots OUTDIR [--scale N]: renders every state of every screen offscreen to
// PNG files in OUTDIR, in the light and in the dark scheme ("-dark"), and some of them at 150 %
// and 200 % of the default text size ("-text150", "-text200"), each driven the way a person
// would get there (taps, typing), against a diary server of its own on 127.0.0.1. The user's
// own settings are never touched, and the desktop's appearance is not read.

#include "harness/local_http_server.h"
#include "harness/scratch_environment.h"
#include "harness/screen_harness.h"
#include "platform/appearance/appearance.h"
#include "platform/settings/user_defaults.h"
#include "screens/entry_presentation.h"
#include "screens/framework/app_look.h"
#include "store/diary_store.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace quillnest {
namespace {

// Entries made to show one thing each: every section (with one item listed twice), the header
// alone, a long title, a long body, an author outside the identity table.
constexpr char kShowcaseFeed[] = R"json({"entries": [
  {"id": "all-sections", "author": "wren", "date": "2026-12-18", "title": "把离线缓存接上了",
   "done": ["缓存层写完了，读写都走同一个队列", "加了失效策略", "加了失效策略"],
   "problems": ["模拟器上偶尔读到旧数据，真机上还没复现过，怀疑是时钟不同步"],
   "body": "明天先把读旧数据的问题查清楚，再决定要不要加版本号。🐛"},
  {"id": "header-only", "author": "kpm", "date": "2026-12-18", "title": "今天只开了会",
   "done": [], "problems": [], "body": ""},
  {"id": "long-title", "author": "lin", "date": "2026-12-17",
   "title": "把设置页、详情页和列表页的字体大小、行距、颜色和间距全部对了一遍，顺手修了三个对齐问题，还写了一份给设计同学的说明",
   "done": ["对齐了三个页面"], "problems": [], "body": "说明已经发到群里。"},
  {"id": "long-body", "author": "wren", "date": "2026-12-17", "title": "周报草稿",
   "done": ["写完周报草稿"], "problems": ["数据导出还要等后端"],
   "body": "这周主要做了三件事。\n\n第一，离线缓存的读写路径全部改成了一个串行队列，之前偶发的写冲突没有再出现过。压测跑了两个晚上，内存曲线是平的。\n\n第二，列表页改成了按天分组，每天的条目按作者排序，标题超过两行会截断。设计同学看过了，说间距再松一点会更好，下周调。\n\n第三，和后端对了一遍接口，导出接口要到下周三才能给，所以数据导出的功能往后挪。\n\n下周计划：调列表间距；接导出接口；把崩溃日志里排前三的问题修掉。如果时间够，再看一下启动速度，现在冷启动要一秒多，目标是八百毫秒以内。"},
  {"id": "unknown-author", "author": "阿树", "date": "2026-12-16", "title": "第一次写日记",
   "done": ["装好了开发环境"], "problems": ["证书过期了，没法在真机上调试"],
   "body": "明天找 kpm 要新证书。"}
]})json";

// How long a scene waits for a state to come, in ms: far more than any takes.
constexpr int kScreenWaitMs = 10'000;

// Handed to each scene's drive. It only refers to the server, which run() owns, so it must not
// outlive that call.
struct Context {
  LocalHttpServer& server;
  QString deadAddress;  // nothing listens there
};

// Overwrites the one stored setting, so the value lasts until the next call. run() sets it again
// for each picture, which is why a scene may change it and leave it changed.
void setApiBase(const QString& address) {
  UserDefaults::standard().setString(QString::fromUtf16(kApiBaseKey), address);
}

// Waits for a load already under way to end, well or badly, and is false after ten seconds. With
// no load in flight it is true at once, so whatever starts the load has to come first.
bool refreshed(ScreenHarness& screen) {
  return QTest::qWaitFor([&] { return !screen.store().loading(); }, kScreenWaitMs);
}

// A failed load ends too, so the entries are the proof of success. A feed without entries
// therefore counts as not loaded, and "root-empty" has to use refreshed() instead.
bool loaded(ScreenHarness& screen) { return refreshed(screen) && screen.store().hasEntries(); }

// Finds the row by the id of the entry it shows, not by its position, so the showcase feed can be
// reordered without changing the scenes. False when nothing loads, no row has the id or the detail
// never appears.
bool openEntry(ScreenHarness& screen, const QString& id) {
  if (!loaded(screen)) return false;
  ScreenHarness::settle();
  for (QQuickItem* row : screen.findAll(QStringLiteral("diaryRow"))) {
    if (row->property("entry").value<EntryPresentation>().id() == id) {
      screen.tap(row);
      const bool opened = QTest::qWaitFor(
          [&] { return screen.find(QStringLiteral("detailStack")) != nullptr; }, kScreenWaitMs);
      ScreenHarness::settle();
      return opened;
    }
  }
  return false;
}

// Does not wait for entries, so it also works while the first load hangs, as
// "settings-before-success" needs. Scenes that want a finished load call loaded() before it.
bool openSettings(ScreenHarness& screen) {
  screen.tap(screen.find(QStringLiteral("settingsButton")));
  const bool opened = QTest::qWaitFor(
      [&] { return screen.find(QStringLiteral("apiBaseField")) != nullptr; }, kScreenWaitMs);
  ScreenHarness::settle();
  return opened;
}

// A desktop's or a tablet's window, where the content keeps a readable column.
constexpr QSize kWideWindow(1280, 800);

// One state to picture: `file` is the stem of the PNG name, to which run() adds the look's suffix,
// and `drive` brings a fresh screen to the state and tells whether it got there.
struct Scene {
  const char* file;
  const char* feed;  // the route the address points at, or nullptr for a dead address
  std::function<bool(ScreenHarness&, Context&)> drive;
  bool atLargerTextSizes = false;  // also at 150 % and 200 % of the default text size
};

std::vector<Scene> scenes() {
  return {
      {"root-loading", "/hanging",
       [](ScreenHarness& screen, Context&) {
         // Waits for loading to begin, the reverse of refreshed(). The route never answers, so the
         // state is still there when the picture is taken.
         return QTest::qWaitFor([&] { return screen.store().loading(); }, kScreenWaitMs);
       }},
      {"root-empty", "/empty", [](ScreenHarness& screen, Context&) { return refreshed(screen); }},
      {"root-empty-error", nullptr,
       [](ScreenHarness& screen, Context&) {
         // The end of loading alone would also hold for an empty diary; the error is what sets
         // this state apart.
         return refreshed(screen) && screen.store().hasError();
       }},
      {"root-list", "/sample", [](ScreenHarness& screen, Context&) { return loaded(screen); },
       true},
      {"root-list-error", "/sample",
       [](ScreenHarness& screen, Context& context) {
         // The good load comes first so that the failure meets a store that already has entries,
         // unlike in "root-empty-error".
         if (!loaded(screen)) return false;
         setApiBase(context.server.url(QStringLiteral("/broken")));
         // The address must be switched before this call, or the good feed would be fetched again.
         // The wait below counts on loading being set by the time this returns; otherwise it would
         // end at once, with no error yet.
         screen.store().startRefresh();
         return refreshed(screen) && screen.store().hasError();
       }},
      {"root-list-error-at-end", "/sample",
       [](ScreenHarness& screen, Context& context) {
         if (!loaded(screen)) return false;
         setApiBase(context.server.url(QStringLiteral("/broken")));
         screen.store().startRefresh();
         if (!refreshed(screen) || !screen.store().hasError()) return false;
         QQuickItem* list = screen.find(QStringLiteral("diaryList"));
         if (list == nullptr) return false;
         // The wheel turns over the middle of the list, given in scene coordinates because the
         // list's own origin need not be the window's.
         screen.turnWheel(list->mapToScene(QPointF(list->width() / 2, list->height() / 2)), -80);
         return QTest::qWaitFor([&] { return list->property("atYEnd").toBool(); }, kScreenWaitMs);
       }},
      {"wide-root-list", "/sample",
       [](ScreenHarness& screen, Context&) {
         screen.resize(kWideWindow);
         return loaded(screen);
       }},
      {"wide-detail", "/showcase",
       [](ScreenHarness& screen, Context&) {
         screen.resize(kWideWindow);
         return openEntry(screen, "long-body");
       }},
      {"wide-settings", "/sample",
       [](ScreenHarness& screen, Context&) {
         screen.resize(kWideWindow);
         return loaded(screen) && openSettings(screen);
       }},
      {"detail-all-sections", "/showcase",
       [](ScreenHarness& screen, Context&) { return openEntry(screen, "all-sections"); }, true},
      {"detail-header-only", "/showcase",
       [](ScreenHarness& screen, Context&) { return openEntry(screen, "header-only"); }},
      {"settings-before-success", "/hanging",
       [](ScreenHarness& screen, Context&) { return openSettings(screen); }},
      {"settings-after-success", "/sample",
       [](ScreenHarness& screen, Context&) { return loaded(screen) && openSettings(screen); }},
      {"settings-after-failure", "/sample",
       [](ScreenHarness& screen, Context& context) {
         if (!loaded(screen) || !openSettings(screen)) return false;
         screen.tap(screen.find(QStringLiteral("apiBaseField")));
         // Selects the address already in the field, so that typing replaces it instead of adding
         // to it.
         screen.pressKey(Qt::Key_A, Qt::ControlModifier);
         screen.type(context.deadAddress);
         if (!screen.tap(screen.find(QStringLiteral("testButton")))) return false;
         // Both conditions are needed: just after the tap the load may not have begun, and "not
         // loading" alone would then hold from the earlier success.
         return QTest::qWaitFor(
             [&] { return !screen.store().loading() && screen.store().hasError(); }, kScreenWaitMs);
       },
       true},
      {"long-title-and-unknown-author-rows", "/showcase",
       [](ScreenHarness& screen, Context&) { return loaded(screen); }, true},
      {"long-title-detail", "/showcase",
       [](ScreenHarness& screen, Context&) { return openEntry(screen, "long-title"); }},
      {"long-body-detail", "/showcase",
       [](ScreenHarness& screen, Context&) { return openEntry(screen, "long-body"); }, true},
      {"unknown-author-detail", "/showcase",
       [](ScreenHarness& screen, Context&) { return openEntry(screen, "unknown-author"); }},
  };
}

// Renders each scene in each look that applies to it. A picture that fails is reported and counted
// while the rest go on; the result is 1 if any failed.
int run(const QString& outputFolder) {
  QByteArray sample;
  QFile sampleFile(QStringLiteral(QUILLNEST_SAMPLE_FEED));
  if (!sampleFile.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read the sample diary\n");
    return 1;
  }
  sample = sampleFile.readAll();

  const auto feed = [](QByteArray body) {
    return ScriptedReply::ok(std::move(body), "application/json; charset=utf-8");
  };
  // Each feed path answers as its scenes need; any other path is not found.
  const QHash<QByteArray, ScriptedReply> routes = {
      {"/hanging/entries", ScriptedReply::silence()},
      {"/empty/entries", feed(R"({"entries": []})")},
      {"/sample/entries", feed(sample)},
      {"/showcase/entries", feed(kShowcaseFeed)},
      {"/broken/entries", ScriptedReply::withStatus(500)},
  };
  // The handler refers to `routes`, which is declared earlier and so outlives the server. The
  // whole target is looked up, so "/sample" without "/entries" gets a 404.
  LocalHttpServer server([&routes](const ServedRequest& request) {
    return routes.value(request.target, ScriptedReply::withStatus(404));
  });
  if (server.port() == 0) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
    return 1;
  }
  // One closed port serves for the whole run, both as the setting of scenes without a feed and as
  // the text typed in "settings-after-failure".
  Context context{server, QStringLiteral("http://127.0.0.1:%1/qn/diary/api").arg(closedPort())};

  struct Look {
    const char* suffix;
    ColorScheme scheme;
    double textScale;
  };
  // Dark comes at the default text size only. The 18 scenes give 36 pictures in the first two
  // looks, and the five marked for larger text add 10, so 46 in all.
  const Look looks[] = {{"", ColorScheme::Light, 1.0},
                        {"-dark", ColorScheme::Dark, 1.0},
                        {"-text150", ColorScheme::Light, 1.5},
                        {"-text200", ColorScheme::Light, 2.0}};

  int failures = 0;
  for (const Scene& scene : scenes()) {
    for (const Look& look : looks) {
      // Comparing doubles exactly works here because the scales are the literals above.
      // "root-empty" stops at two pictures, while "root-list" goes on to "root-list-text150" and
      // "root-list-text200".
      if (look.textScale != 1.0 && !scene.atLargerTextSizes) continue;
      // The appearance is shared by all screens, so both values are set every time; otherwise the
      // dark scheme would carry over into the next look.
      Appearance::shared().setColorScheme(look.scheme);
      Appearance::shared().setTextScale(look.textScale);
      // Set before the screen is built, because the scenes wait for a first load that they do not
      // start themselves.
      setApiBase(scene.feed ? server.url(QString::fromLatin1(scene.feed)) : context.deadAddress);
      ScreenHarness screen;
      // A screen that was not built is never driven; it fails like a scene that missed its state.
      const bool reached = screen.built() && scene.drive(screen, context);
      ScreenHarness::settle();
      const QString name = QString::fromLatin1(scene.file) + QString::fromLatin1(look.suffix);
      const QString path = QDir(outputFolder).filePath(name + ".png");
      if (!reached || !screen.grab().save(path)) {
        std::fprintf(stderr, "%s: could not be rendered\n", qPrintable(name));
        ++failures;
        continue;
      }
      std::printf("%s\n", qPrintable(path));
    }
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace quillnest

int main(int argc, char** argv) {
  QString outputFolder;
  QByteArray scale = "2";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // A "--scale" in last place has no value and falls through to the usage error. If the option
    // is repeated, the last value wins.
    if (argument == "--scale" && i + 1 < argc) {
      scale = argv[++i];
    } else if (outputFolder.isEmpty() && !argument.starts_with("-")) {
      outputFolder = QString::fromLocal8Bit(argv[i]);
    } else {
      // An empty folder marks wrong usage. Without the break, the third word of "a b c" would fill
      // it again and be taken as OUTDIR.
      outputFolder.clear();
      break;
    }
  }
  if (outputFolder.isEmpty() || scale.toDouble() <= 0) {
    std::fprintf(stderr, "usage: quillnest-screenshots OUTDIR [--scale N]\n");
    return 2;
  }
  if (!QDir().mkpath(outputFolder)) {
    std::fprintf(stderr, "cannot create %s\n", qPrintable(outputFolder));
    return 1;
  }

  // Settings and cache folders of our own: the user's "apiBase" and cache are left alone.
  QTemporaryDir home;
  if (!home.isValid()) return 1;
  // Must come before anything reads a setting. `home` deletes its folder when destroyed, and being
  // declared before the application it goes after it.
  quillnest::useScratchEnvironment(home.path());
  // Qt reads this and the scale factor when the application object is created, so both are set
  // before that. A platform chosen by the caller is kept, whereas the scale factor is overwritten.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // At the default of 2, the 1280 by 800 window of the wide scenes covers 2560 by 1600 device
  // pixels.
  qputenv("QT_SCALE_FACTOR", scale);
  // The software renderer needs no GPU; Qt Quick requires the choice before the first window
  // exists.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

  QGuiApplication application(argc, argv);
  const quillnest::AppLook look(application);
  return quillnest::run(outputFolder);
}
