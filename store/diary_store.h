#pragma once
// The one owner of the diary state: the entries last fetched, whether a fetch is in flight, the
// message of the last failure and the time of the last success. Confined to the main thread.
//
// Every assignment of those four fields is announced by objectWillChange just before it
// happens, and by the field's own Qt change signal just after. The server address is not held
// here: each refresh asks for it afresh, by default from the "apiBase" setting.

#include "model/diary_entry.h"
#include "platform/network/http_session.h"
#include "platform/runtime/task.h"
#include "platform/settings/user_defaults.h"
#include "store/day_grouping.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace quillnest {

// The settings key of the server's base address, and its built-in default.
inline constexpr char16_t kApiBaseKey[] = u"apiBase";
QString defaultApiBase();
// The address as the "apiBase" setting of `defaults` holds it now: the stored text (an empty
// one included), or the built-in default while nothing is stored. The default is never written.
QString readApiBase(const UserDefaults& defaults);

class DiaryStore : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  Q_PROPERTY(bool hasEntries READ hasEntries NOTIFY entriesChanged)
  Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
  Q_PROPERTY(bool hasLastUpdated READ hasLastUpdated NOTIFY lastUpdatedChanged)
  Q_PROPERTY(QDateTime lastUpdatedTime READ lastUpdatedTime NOTIFY lastUpdatedChanged)

 public:
  // What a store talks to. The defaults are the process's shared session, the "apiBase"
  // setting of the user's defaults and the 20-second idle time-out of a request.
  struct Dependencies {
    HttpSession* session = nullptr;
    // Where the server address comes from; asked at the start of every refresh.
    std::function<QString()> apiBase;
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(20);
  };

  explicit DiaryStore(QObject* parent = nullptr);
  explicit DiaryStore(Dependencies dependencies, QObject* parent = nullptr);

  const std::vector<DiaryEntry>& entries() const { return entries_; }
  bool loading() const { return loading_; }
  const std::optional<QString>& error() const { return error_; }
  const std::optional<QDateTime>& lastUpdated() const { return lastUpdated_; }

  // The entries as days, newest day first, each day's entries by author. Computed on each read.
  std::vector<DayGroup> byDate() const { return groupByDay(entries_); }

  // Fetches the feed and updates the state; every outcome arrives through the fields. A call
  // made while another refresh is in flight ends at once without touching anything.
  Task<void> refresh();
  // Starts a refresh as an unstructured task on the main thread, its handle dropped: for
  // buttons, whose task outlives the screen that started it.
  Q_INVOKABLE void startRefresh() { (void)refresh().start(); }

  bool hasEntries() const { return !entries_.empty(); }
  bool hasError() const { return error_.has_value(); }
  QString errorText() const { return error_.value_or(QString()); }
  bool hasLastUpdated() const { return lastUpdated_.has_value(); }
  QDateTime lastUpdatedTime() const { return lastUpdated_.value_or(QDateTime()); }

 signals:
  void objectWillChange();
  void entriesChanged();
  void loadingChanged();
  void errorChanged();
  void lastUpdatedChanged();

 private:
  void setLoading(bool loading);
  void setError(std::optional<QString> error);
  void setEntries(std::vector<DiaryEntry> entries);
  void setLastUpdated(QDateTime time);
  void fail(QString message);

  HttpSession* session_;
  std::function<QString()> apiBase_;
  std::chrono::milliseconds requestTimeout_;

  std::vector<DiaryEntry> entries_;
  bool loading_ = false;
  std::optional<QString> error_;
  std::optional<QDateTime> lastUpdated_;
};

}  // namespace quillnest
