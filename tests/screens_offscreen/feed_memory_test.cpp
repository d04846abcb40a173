// Memory across refreshes: once a refresh has replaced the feed and the list has been rebuilt,
// the previous feed is gone from the process, whenever the QML garbage collector runs. Measured
// as the resident size of the whole process, the app's real window holding a large generated
// feed, after five more refreshes against after the first load.

#include "harness/feed_generator.h"
#include "harness/process_usage.h"
#include "platform/memory/release_elsewhere.h"
#include "tests/screens_offscreen/screen_test.h"

#include <QCoreApplication>
#include <QQuickItem>

#include <optional>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime has it, though GCC installs no header that declares it.
extern "C" void __sanitizer_purge_allocator();
#endif

namespace quillnest::testing {
namespace {

// Large enough that a feed kept per refresh dwarfs what the window itself moves about.
constexpr std::size_t kEntryCount = 100'000;
constexpr int kRefreshes = 5;

// The resident size of this process in bytes. The allocator works as in the app (the program's
// main sets the app's allocation policy): what it keeps of freed feeds counts, as it does there.
std::size_t ownResidentBytes() {
  // What is being let go of on a worker thread goes first.
  waitForReleases();
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer keeps freed blocks in quarantine; let them go first.
  __sanitizer_purge_allocator();
#endif
  const std::optional<qint64> resident = residentBytes(QCoreApplication::applicationPid());
  return resident ? static_cast<std::size_t>(*resident) : 0;
}

struct RefreshCase {
  std::string name;
  // Each refresh's feed differs from the last, rather than being the same bytes again.
  bool feedChanges;
  // The detail screen of the first row stays open over the list through the refreshes.
  bool entryOpen;
};
// ctest lists each case with its printed parameter: its name, not its bytes.
void PrintTo(const RefreshCase& c, std::ostream* out) { *out << c.name; }

class FeedMemoryTest : public ScreenTest, public ::testing::WithParamInterface<RefreshCase> {
 protected:
  // Serves the feed for refresh `refresh` (0 for the first load) with a strong tag, and "not
  // modified" to a request that shows that tag, as a caching server does. When the feed
  // changes, each refresh's has every title changed from the one before. The test holds one
  // feed at any time, so that what it holds itself stays the same.
  void serveForRefresh(int refresh) {
    if (refresh == 0) {
      feed_ = QByteArray::fromStdString(generateFeed(kEntryCount));
    } else if (GetParam().feedChanges) {
      feed_.replace("\"title\": \"", "\"title\": \"" + QByteArray::number(refresh) + ' ');
    }
    const QByteArray tag = '"' + QByteArray::number(GetParam().feedChanges ? refresh : 0) + '"';
    server_.setHandler([feed = feed_, tag](const ServedRequest& request) {
      if (request.target != "/api/entries") return ScriptedReply::withStatus(404);
      if (request.header("If-None-Match") == tag) return ScriptedReply::withStatus(304);
      return ScriptedReply::ok(feed).addHeader("ETag", tag);
    });
  }

  QByteArray feed_;
};

TEST_P(FeedMemoryTest, ResidentSizeStaysFlatAcrossRefreshes) {
  if (underEmulation()) {
    GTEST_SKIP() << "under emulation the resident size is the emulator's too, and its own heap "
                    "and translated code grow by more than the limit over these refreshes";
  }
  const RefreshCase& c = GetParam();
  serveForRefresh(0);
  open();
  ASSERT_TRUE(waitIdle());
  ASSERT_EQ(store().entries().size(), kEntryCount) << store().errorText().toStdString();
  QString openTitle, openBody;
  if (c.entryOpen) {
    ASSERT_FALSE(rows().empty());
    ASSERT_TRUE(openEntry(entryIdOf(rows().front())));
    openTitle = textOf(shown("detailTitle"));
    openBody = textOf(shown("detailBody"));
  }
  const std::size_t afterFirst = ownResidentBytes();
  ASSERT_GT(afterFirst, 0u);

  // Whether the garbage collector happens to run between two refreshes must not matter: the
  // size is held to its limit after each of them, not only after the last.
  for (int refresh = 1; refresh <= kRefreshes; ++refresh) {
    serveForRefresh(refresh);
    store().startRefresh();
    ASSERT_TRUE(waitIdle());
    ASSERT_FALSE(store().hasError()) << store().errorText().toStdString();
    ASSERT_EQ(store().entries().size(), kEntryCount);
    const std::size_t now = ownResidentBytes();
    EXPECT_LE(static_cast<double>(now), 1.1 * static_cast<double>(afterFirst))
        << "resident after the first load: " << (afterFirst >> 20) << " MB, after refresh "
        << refresh << ": " << (now >> 20) << " MB";
  }

  if (c.entryOpen) {
    // The entry shown while its feed was replaced is still shown, as it was.
    ASSERT_TRUE(detailShown());
    EXPECT_EQ(textOf(shown("detailTitle")), openTitle);
    EXPECT_EQ(textOf(shown("detailBody")), openBody);
  }
}

INSTANTIATE_TEST_SUITE_P(Feeds, FeedMemoryTest,
                         ::testing::Values(RefreshCase{"Unchanged", false, false},
                                           RefreshCase{"Changed", true, false},
                                           RefreshCase{"ChangedUnderAnOpenEntry", true, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quillnest::testing
