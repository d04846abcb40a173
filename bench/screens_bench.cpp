// The screens with a large feed, and the app's cold start.
//
//   quillnest-bench-screens --list FEED --server PROGRAM
//       The app's window (built as the app builds it) over a store that refreshes from
//       PROGRAM (quillnest-bench-server) serving FEED: the time from `entries` being assigned
//       to the first frame, each frame's time while the list scrolls 100 frames, the list's
//       taking new entries (made anew, and by what changed for the same feed decoded again and
//       for a changed one: bench/list_feeds.h) to the next frame, and the peak memory. One JSON
//       object.
//
// The app's cold start, and the app at work in a real window, are quillnest-bench-session's.
//
// Run with QT_QPA_PLATFORM=offscreen and QT_QPA_UPDATE_IDLE_TIME=0, as scripts/bench does:
// frames then follow each other as fast as they can be made.

#include "bench/list_feeds.h"
#include "bench/measuring.h"
#include "harness/scratch_environment.h"
#include "harness/screen_harness.h"
#include "platform/settings/user_defaults.h"
#include "screens/diary_list_model.h"
#include "screens/framework/app_look.h"
#include "store/diary_store.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace quillnest::bench {
namespace {

int measureList(int argc, char** argv, const QString& feed, const QString& serverProgram) {
  QTemporaryDir home;
  useScratchEnvironment(home.path());
  QGuiApplication application(argc, argv);
  const AppLook look(application);
  ServerProcess server(serverProgram, {QStringLiteral("--feed"), feed});
  const QString base = server.base();
  if (base.isEmpty()) return 1;
  UserDefaults::standard().setString(QString::fromUtf16(kApiBaseKey), base);

  QElapsedTimer clock;
  clock.start();
  qint64 assignedAt = -1, firstFrameAt = -1, announcedAt = -1;
  ScreenHarness harness;  // its root screen starts the first refresh
  if (!harness.built()) return 1;
  // The list rebuilds on entriesChanged, which comes after the assignment; the store announces
  // each assignment just before it happens, so the last announcement before it is its time.
  QObject::connect(&harness.store(), &DiaryStore::objectWillChange,
                   [&] { announcedAt = clock.nsecsElapsed(); });
  QObject::connect(&harness.store(), &DiaryStore::entriesChanged, [&] {
    if (assignedAt < 0) assignedAt = announcedAt;
  });
  QObject::connect(&harness.window(), &QQuickWindow::frameSwapped, [&] {
    if (assignedAt >= 0 && firstFrameAt < 0) firstFrameAt = clock.nsecsElapsed();
  });
  if (!ScreenHarness::spinUntil([&] { return firstFrameAt >= 0; }, std::chrono::seconds(120))) {
    std::fprintf(stderr, "quillnest-bench-screens: the list never came\n");
    return 1;
  }
  const std::size_t entries = harness.store().entries().size();
  ScreenHarness::settle();

  // Scrolling: each frame moves the list by about a third of a screen, and the next frame is
  // asked for as soon as one is out; a frame's time is from its move to its swap.
  auto* list = harness.find(QStringLiteral("diaryList"));
  if (list == nullptr) return 1;
  std::vector<double> frames;
  qint64 movedAt = 0;
  const qreal step = harness.window().height() / 3;
  QObject::connect(&harness.window(), &QQuickWindow::frameSwapped, list, [&] {
    if (frames.size() >= 100) return;
    if (movedAt > 0) frames.push_back((clock.nsecsElapsed() - movedAt) / 1e6);
    movedAt = clock.nsecsElapsed();
    list->setProperty("contentY", list->property("contentY").toReal() + step);
  });
  movedAt = clock.nsecsElapsed();
  list->setProperty("contentY", list->property("contentY").toReal() + step);
  if (!ScreenHarness::spinUntil([&] { return frames.size() >= 100; }, std::chrono::seconds(60))) {
    std::fprintf(stderr, "quillnest-bench-screens: the list did not scroll\n");
    return 1;
  }

  // The peak so far is the screens' own: what follows holds two more feeds.
  const long peakKb = statusKb("VmHWM");

  // The list taking new entries, from the call to the next frame. Before each, the store's own
  // entries are shown anew, untimed, and the rows they replace are let go of.
  auto* model = qobject_cast<DiaryListModel*>(list->property("model").value<QObject*>());
  if (model == nullptr) return 1;
  const std::string bytes = readFeedFile(feed.toLocal8Bit().constData());
  const std::vector<DiaryEntry> again = storeEntries(bytes);
  const std::vector<DiaryEntry> changed = changedEntries(storeEntries(bytes));
  const auto toNextFrame = [&](auto update) {
    model->showAnew(groupByDay(harness.store().entries()));
    ScreenHarness::settle();
    bool framed = false;
    const QMetaObject::Connection frame =
        QObject::connect(&harness.window(), &QQuickWindow::frameSwapped, [&] { framed = true; });
    const qint64 start = clock.nsecsElapsed();
    update();
    harness.window().update();
    ScreenHarness::spinUntil([&] { return framed; });
    const double ms = (clock.nsecsElapsed() - start) / 1e6;
    QObject::disconnect(frame);
    return ms;
  };
  std::vector<double> anew, unchanged, replaced;
  for (int run = 0; run < 5; ++run) {
    anew.push_back(toNextFrame([&] { model->showAnew(groupByDay(again)); }));
    unchanged.push_back(toNextFrame([&] { model->show(groupByDay(again)); }));
    replaced.push_back(toNextFrame([&] { model->show(groupByDay(changed)); }));
  }

  std::printf(
      "{\"entries\": %zu, \"firstFrameMs\": %.3f, \"frameMedianMs\": %.3f, \"frameMaxMs\": %.3f, "
      "\"listAnewMs\": %.3f, \"listUnchangedMs\": %.3f, \"listChangedMs\": %.3f, "
      "\"peakKb\": %ld}\n",
      entries, (firstFrameAt - assignedAt) / 1e6, median(frames),
      *std::max_element(frames.begin(), frames.end()), median(anew), median(unchanged),
      median(replaced), peakKb);
  return 0;
}

}  // namespace
}  // namespace quillnest::bench

int main(int argc, char** argv) {
  using namespace quillnest::bench;
  if (argc >= 5 && std::strcmp(argv[1], "--list") == 0 && std::strcmp(argv[3], "--server") == 0) {
    return measureList(argc, argv, QString::fromLocal8Bit(argv[2]),
                       QString::fromLocal8Bit(argv[4]));
  }
  std::fprintf(stderr, "Usage: quillnest-bench-screens --list FEED --server PROGRAM\n");
  return 2;
}
