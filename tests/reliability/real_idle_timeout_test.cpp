// The 20-second idle time-out as the app has it, not shortened: silence fails the refresh, a
// slow but steady answer that takes longer than that in all does not. Each case takes over
// 20 seconds of waiting, so they are a program of their own that ctest runs beside the others.

#include "store/diary_store.h"

#include "harness/local_http_server.h"
#include "tests/reliability/refresh_probe.h"
#include "tests/testkit/test_support.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace quillnest {
namespace {

using namespace std::chrono_literals;

const QByteArray kFeed =
    R"({"entries":[{"id":"s","author":"wren","date":"2026-06-01","title":"slow","done":[],"problems":[],"body":""}]})";

class RealIdleTimeoutTest : public ::testing::Test {
 protected:
  testing::RefreshRun refreshFrom(LocalHttpServer& server) {
    // The store as the app makes it: the shared session, the built-in time-out.
    store_ = std::make_unique<DiaryStore>(
        DiaryStore::Dependencies{nullptr, [address = server.url()] { return address; }});
    return testing::refreshAndWatch(*store_, 60s);
  }

  std::unique_ptr<DiaryStore> store_;
};

TEST_F(RealIdleTimeoutTest, ServerThatNeverAnswersTimesOut) {
  LocalHttpServer server([](const ServedRequest&) { return ScriptedReply::silence(); });
  QElapsedTimer sinceBefore;
  sinceBefore.start();
  const testing::RefreshRun run = refreshFrom(server);
  ASSERT_TRUE(run.finished);
  // Never before its time: the timer starts after this clock did, so a time-out that fired
  // early (a coarse timer may, by 5 %) shows here.
  EXPECT_GE(sinceBefore.elapsed(), 20'000);
  EXPECT_EQ(store_->error().value_or(QString()),
            testing::unreachableText(TransportFailure::Kind::TimedOut));
  EXPECT_EQ(run.messagesAssigned, 1);
  EXPECT_FALSE(store_->loading());
  EXPECT_GT(run.loopTurnsWhileLoading, 0);
}

TEST_F(RealIdleTimeoutTest, SlowButSteadyAnswerLongerThanTheTimeOutSucceeds) {
  LocalHttpServer server([](const ServedRequest&) {
    ScriptedReply reply = ScriptedReply::ok(kFeed);
    // Eleven pieces two seconds apart: 22 seconds in all, never silent for long.
    reply.pieceSize = (kFeed.size() + 100) / 11 + 1;
    reply.pieceInterval = 2s;
    return reply;
  });
  const testing::RefreshRun run = refreshFrom(server);
  ASSERT_TRUE(run.finished);
  EXPECT_FALSE(store_->error()) << store_->error()->toStdString();
  EXPECT_EQ(store_->entries().size(), 1u);
  EXPECT_GT(run.loopTurnsWhileLoading, 0);
}

}  // namespace
}  // namespace quillnest
