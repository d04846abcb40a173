#pragma once
// Runs one refresh of a store the way the app does, on the main thread, and watches it: how
// many times the event loop turned while it was in flight (a blocked main thread turns it
// never), how many messages it put into `error`, and whatever Qt's message handler received.

#include "store/diary_store.h"

#include <QString>
#include <QStringList>

#include <chrono>

namespace quillnest::testing {

struct RefreshRun {
  bool finished = false;
  int loopTurnsWhileLoading = 0;
  int messagesAssigned = 0;  // error assignments other than clearing it
};

RefreshRun refreshAndWatch(DiaryStore& store,
                           std::chrono::milliseconds limit = std::chrono::seconds(90));

// Everything sent to Qt's message handler while it lives (our code logs nothing; Qt's own
// categories may speak).
class LoggedMessages {
 public:
  LoggedMessages();
  ~LoggedMessages();
  LoggedMessages(const LoggedMessages&) = delete;
  LoggedMessages& operator=(const LoggedMessages&) = delete;

  // "category: text" for each message, in order.
  const QStringList& all() const;
};

}  // namespace quillnest::testing
