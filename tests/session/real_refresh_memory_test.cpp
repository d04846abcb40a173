// The real app's resident size across refreshes of a large feed: after each, once the app has
// settled, it stays within a tenth of what it was after the first load, whether the feed was
// unchanged (answered "not modified", the kept body used again) or changed (each refresh
// brings, unpacks and decodes the whole body). Freed feeds that the allocator keeps in its
// heaps, rather than giving back to the system, show here as growth from refresh to refresh.
//
// Measured as a person sees it: the app as its own process on an X server, refreshed with F5,
// its VmRSS read once the server has answered and the app has used no processor time for a
// second. Nothing here trims the app's allocator.

#include "harness/display_server.h"
#include "harness/feed_generator.h"
#include "harness/local_http_server.h"
#include "harness/process_usage.h"
#include "tests/session/app_process.h"
#include "tests/testkit/compression.h"
#include "tests/testkit/test_support.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// The app is built with the sanitizers too, whose allocators keep what is freed on purpose: the
// resident size tells nothing of ours there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUILLNEST_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define QUILLNEST_SANITIZED_BUILD 1
#endif
#endif

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

// Large enough (about 140 MB of JSON) that a feed kept per refresh dwarfs what the window
// itself moves about.
constexpr std::size_t kEntryCount = 100'000;
constexpr int kRefreshes = 5;
constexpr std::chrono::seconds kRefreshLimit{120};

// The generated feed gzipped, made once for the program: it takes seconds.
const QByteArray& compressedFeed() {
  static const QByteArray feed = gzipped(QByteArray::fromStdString(generateFeed(kEntryCount)));
  return feed;
}

struct RefreshCase {
  std::string name;
  // Each answer has a new tag, so that every refresh takes the whole body again (the same
  // bytes); otherwise a refresh that shows the tag is answered "not modified".
  bool feedChanges;
};
void PrintTo(const RefreshCase& c, std::ostream* out) { *out << c.name; }

class RealRefreshMemoryTest : public ::testing::TestWithParam<RefreshCase> {
 protected:
  void SetUp() override {
#if defined(QUILLNEST_SANITIZED_BUILD)
    GTEST_SKIP() << "built with a sanitizer, whose allocator keeps freed memory on purpose";
#endif
    if (!x11_.failure().isEmpty()) GTEST_SKIP() << x11_.failure().toStdString();
    ASSERT_FALSE(compressedFeed().isEmpty());
    server_.setHandler([this, changes = GetParam().feedChanges](const ServedRequest& request) {
      if (!request.target.endsWith("/entries")) return ScriptedReply::withStatus(404);
      if (changes) ++version_;
      const QByteArray tag = "\"feed-" + QByteArray::number(version_) + '"';
      if (request.header("If-None-Match") == tag) {
        statuses_.push_back(304);
        return ScriptedReply::withStatus(304).addHeader("ETag", tag);
      }
      statuses_.push_back(200);
      return ScriptedReply::ok(compressedFeed())
          .addHeader("Content-Encoding", "gzip")
          .addHeader("ETag", tag);
    });
  }

  // Waits for the server to have answered a request beyond the first `answered`, and for the
  // app to have settled after it.
  bool refreshOver(const AppProcess& app, int answered) {
    return QTest::qWaitFor([&] { return server_.requestCount() > answered; },
                           static_cast<int>(std::chrono::milliseconds(kRefreshLimit).count())) &&
           waitUntilIdle(app.pid(), 1s, kRefreshLimit);
  }

  X11Session x11_;
  LocalHttpServer server_;
  int version_ = 0;
  std::vector<int> statuses_;  // of every answer, in order
};

std::string inMegabytes(const std::vector<qint64>& sizes) {
  std::ostringstream text;
  for (std::size_t i = 0; i < sizes.size(); ++i) text << (i ? ", " : "") << (sizes[i] >> 20);
  return text.str() + " MB";
}

TEST_P(RealRefreshMemoryTest, ResidentSizeStaysFlat) {
  AppProcess app(x11_.environment(), server_.url(QStringLiteral("/qn/diary/api")));
  const std::optional<QString> window = x11_.waitForWindowOf(app.pid());
  ASSERT_TRUE(window) << app.output().toStdString();
  ASSERT_TRUE(refreshOver(app, 0)) << app.output().toStdString();
  // The keys go to the window with the focus. Should its activation refresh, that is a refresh
  // like the others, over before the measuring starts.
  x11_.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), *window});
  ASSERT_TRUE(waitUntilIdle(app.pid(), 1s, kRefreshLimit));

  std::vector<qint64> resident;  // after the first load, then after each refresh
  const std::optional<qint64> afterFirst = residentBytes(app.pid());
  ASSERT_TRUE(afterFirst);
  resident.push_back(*afterFirst);
  for (int refresh = 1; refresh <= kRefreshes; ++refresh) {
    const int answered = server_.requestCount();
    x11_.xdotool({QStringLiteral("key"), QStringLiteral("F5")});
    ASSERT_TRUE(refreshOver(app, answered)) << "refresh " << refresh;
    const std::optional<qint64> now = residentBytes(app.pid());
    ASSERT_TRUE(now);
    resident.push_back(*now);
  }
  ASSERT_TRUE(app.running()) << app.output().toStdString();
  const int expected = GetParam().feedChanges ? 200 : 304;
  for (std::size_t i = 1; i < statuses_.size(); ++i) {
    ASSERT_EQ(statuses_[i], expected) << "answer " << i;
  }

  // After each refresh, not only after the last: a collection of the QML engine's garbage
  // between two of them must not decide the outcome.
  const qint64 largest = *std::max_element(resident.begin() + 1, resident.end());
  EXPECT_LE(static_cast<double>(largest), 1.1 * static_cast<double>(resident[0]))
      << "resident after the first load and after each refresh: " << inMegabytes(resident);
  RecordProperty("residentAfterEachRefresh", inMegabytes(resident));
}

INSTANTIATE_TEST_SUITE_P(Feeds, RealRefreshMemoryTest,
                         ::testing::Values(RefreshCase{"Unchanged", false},
                                           RefreshCase{"Changed", true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quillnest::testing
