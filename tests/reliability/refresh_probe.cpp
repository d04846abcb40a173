/*
 * Counts error changes and event loop passes during one refresh, and separately swaps Qt's message
 * handler for one that appends to a list. That list's pointer and the former handler are
 * file-wide, so only one logger may live at a time.
 */
#include "tests/reliability/refresh_probe.h"

#include "tests/testkit/test_support.h"

#include <QTimer>

namespace quillnest::testing {

RefreshRun refreshAndWatch(DiaryStore& store, std::chrono::milliseconds limit) {
  RefreshRun run;
  const QMetaObject::Connection counting = QObject::connect(&store, &DiaryStore::errorChanged, [&] {
    if (store.error()) ++run.messagesAssigned;
  });
  QTimer ticker;
  ticker.setInterval(0);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (store.loading()) ++run.loopTurnsWhileLoading;
  });
  ticker.start();
  run.finished = runToEnd(store.refresh(), limit);
  // The slot writes to the local `run` by reference and the store outlives this call, so a
  // connection left in place would write to a dead object at the next error change.
  QObject::disconnect(counting);
  return run;
}

namespace {

QStringList* gLogged = nullptr;
QtMessageHandler gPrevious = nullptr;

void record(QtMsgType, const QMessageLogContext& context, const QString& text) {
  if (gLogged) {
    gLogged->append(QString::fromLatin1(context.category ? context.category : "?") +
                    QStringLiteral(": ") + text);
  }
}

}  // namespace

LoggedMessages::LoggedMessages() {
  static QStringList logged;
  logged.clear();
  gLogged = &logged;
  gPrevious = qInstallMessageHandler(record);
}

LoggedMessages::~LoggedMessages() {
  qInstallMessageHandler(gPrevious);
  gLogged = nullptr;
}

const QStringList& LoggedMessages::all() const { return *gLogged; }

}  // namespace quillnest::testing
