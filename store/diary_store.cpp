#include "store/diary_store.h"

#include "model/feed_decoder.h"
#include "platform/memory/release_elsewhere.h"
#include "platform/network/url_rule.h"
#include "platform/runtime/worker_thread.h"

#include <QPointer>

#include <memory>
#include <utility>

namespace quillnest {
namespace {

// A body on its way to the worker thread, and what it gave on its way back.
struct Decoding {
  QByteArray body;
  FeedDecodeResult result;
};

}  // namespace

// The answer's body is decoded where it lies, even while the cache's writer still shares it.
static_assert(HttpAnswer::kRoomAfterBody >= kFeedBodyReadAhead);

QString defaultApiBase() { return QStringLiteral(QUILLNEST_DEFAULT_API_BASE); }

QString readApiBase(const UserDefaults& defaults) {
  return defaults.string(QString::fromUtf16(kApiBaseKey)).value_or(defaultApiBase());
}

DiaryStore::DiaryStore(QObject* parent) : DiaryStore(Dependencies{}, parent) {}

DiaryStore::DiaryStore(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      session_(dependencies.session ? dependencies.session : &HttpSession::shared()),
      apiBase_(dependencies.apiBase ? std::move(dependencies.apiBase)
                                    : [] { return readApiBase(UserDefaults::standard()); }),
      requestTimeout_(dependencies.requestTimeout) {}

Task<void> DiaryStore::refresh() {
  // Tested and set in one step before the first suspension: two refreshes never both pass.
  if (loading_) co_return;
  setLoading(true);
  setError(std::nullopt);

  const QString address = apiBase_() + QStringLiteral("/entries");
  const std::optional<QUrl> url = parseUrl(address);
  if (!url) {
    fail(QStringLiteral("地址格式不对"));
    co_return;
  }

  QPointer<DiaryStore> alive(this);
  HttpResult result = co_await session_->get(*url, requestTimeout_);
  if (!alive) co_return;

  if (auto* failure = std::get_if<TransportFailure>(&result)) {
    fail(QStringLiteral("连不上：") + failure->description);
    co_return;
  }
  auto& answer = std::get<HttpAnswer>(result);
  if (answer.status != 200) {
    fail(QStringLiteral("服务器返回 %1").arg(answer.status));
    co_return;
  }

  // Decoding and sorting a large feed take a while (some 60 ms for 100,000 entries): the
  // worker thread does them, and the window goes on drawing. Nothing is assigned until they
  // are done, and a refresh started meanwhile still ends at once. The entries keep the body:
  // most of their texts stay where they are in it. What they share with other holders (the
  // body with the cache's writer, later the entries with the screens) is counted atomically.
  auto decoding = std::make_shared<Decoding>();
  decoding->body = std::move(answer.body);
  // By reference, as suspendWithControl() asks.
  co_await suspendWithControl([&decoding](const TaskHandle&, auto resume) {
    runOnWorkerThread([decoding, resume] {
      decoding->result = decodeFeedBody(std::move(decoding->body));
      if (auto* response = std::get_if<DiaryResponse>(&decoding->result)) {
        sortNewestDayFirst(response->entries);
      }
      resume();
    });
  });
  FeedDecodeResult decoded = std::move(decoding->result);
  if (!alive) co_return;
  if (auto* decodeFailure = std::get_if<FeedDecodeFailure>(&decoded)) {
    fail(QStringLiteral("连不上：") + decodeFailure->description);
    co_return;
  }
  setEntries(std::move(std::get<DiaryResponse>(decoded).entries));
  setLastUpdated(QDateTime::currentDateTime());
  setLoading(false);
}

// The message is set before the flag falls, so whoever reacts to the end of loading can read it.
void DiaryStore::fail(QString message) {
  setError(std::move(message));
  setLoading(false);
}

void DiaryStore::setLoading(bool loading) {
  emit objectWillChange();
  loading_ = loading;
  emit loadingChanged();
}

void DiaryStore::setError(std::optional<QString> error) {
  emit objectWillChange();
  error_ = std::move(error);
  emit errorChanged();
}

void DiaryStore::setEntries(std::vector<DiaryEntry> entries) {
  emit objectWillChange();
  std::vector<DiaryEntry> previous = std::exchange(entries_, std::move(entries));
  emit entriesChanged();
  // They may hold the last references to the previous feed, whose release takes a while.
  releaseValueElsewhere(std::move(previous));
}

void DiaryStore::setLastUpdated(QDateTime time) {
  emit objectWillChange();
  lastUpdated_ = std::move(time);
  emit lastUpdatedChanged();
}

}  // namespace quillnest
