// The app's single instance on the session bus: the first claim makes the instance, a later
// one hands its request over, and the freedesktop Application interface answers as the
// desktop entry standard has it. Each test has a bus of its own.

#include "platform/desktop/desktop_activation.h"
#include "harness/private_session_bus.h"
#include "tests/testkit/test_support.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace quillnest::testing {
namespace {

// Runs DesktopActivation against a private bus, with each connection standing in for a separate
// process although everything lives in one. The fixture makes the activation objects, and the
// requests they receive are appended to one shared list that the tests then inspect. The first
// tests go through claim() and its three outcomes. The parameterised ones first claim the name,
// then send a raw D-Bus call from a second connection and check both the reply and how many
// requests arrived.
const QString kAppId = QStringLiteral("org.quillnest.Quillnest");

class DesktopActivationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bus member is built before SetUp runs, so its failure is already known here; skipping in
    // SetUp also keeps the test body from running.
    if (!bus_.failure().isEmpty()) GTEST_SKIP() << bus_.failure().toStdString();
  }
  // A connection of its own to the test's bus, as another process would have.
  QDBusConnection connect() { return bus_.connect(QUuid::createUuid().toString(QUuid::Id128)); }

  // The callback holds a bare `this`, so the result must not outlive the fixture; the tests keep
  // it in a local or a temporary.
  std::unique_ptr<DesktopActivation> activation(QDBusConnection bus) {
    return std::make_unique<DesktopActivation>(
        bus, kAppId, [this](const ActivationRequest& request) { handled_.push_back(request); });
  }

  PrivateSessionBus bus_;
  // Shared by all activations of a test, so its size tells that a request was handled, not by
  // which object.
  std::vector<ActivationRequest> handled_;
};

TEST_F(DesktopActivationTest, TheFirstClaimIsTheInstanceAndALaterOneHandsItsRequestOver) {
  const auto instance = activation(connect());
  ASSERT_EQ(instance->claim({}), DesktopActivation::Outcome::Instance);
  EXPECT_TRUE(handled_.empty());

  const auto later = activation(connect());
  EXPECT_EQ(later->claim({QStringLiteral("token-1"), QStringLiteral("startup-1")}),
            DesktopActivation::Outcome::Forwarded);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !handled_.empty(); }, kWaitLimitMs));
  ASSERT_EQ(handled_.size(), 1u);
  EXPECT_EQ(handled_.front().activationToken, QStringLiteral("token-1"));
  EXPECT_EQ(handled_.front().startupId, QStringLiteral("startup-1"));
}

TEST_F(DesktopActivationTest, WhenTheInstanceEndsTheNextStartBecomesIt) {
  // The returned pointer is a temporary, destroyed at the semicolon, so this instance is gone
  // before the next one claims.
  activation(connect())->claim({});
  const auto next = activation(connect());
  EXPECT_EQ(next->claim({}), DesktopActivation::Outcome::Instance);
  EXPECT_TRUE(handled_.empty());
}

TEST_F(DesktopActivationTest, WithoutABusTheProcessRunsAlone) {
  // The directory exists but is empty, so the socket path in it leads nowhere and the connection
  // is never established.
  const QTemporaryDir nothingListens;
  const QString name = QUuid::createUuid().toString(QUuid::Id128);
  const QDBusConnection none = QDBusConnection::connectToBus(
      QStringLiteral("unix:path=") + nothingListens.filePath(QStringLiteral("bus")), name);
  EXPECT_EQ(activation(none)->claim({}), DesktopActivation::Outcome::Alone);
  QDBusConnection::disconnectFromBus(name);
}

struct CallCase {
  std::string name;
  QString method;
  QVariantList arguments;
  int activations;
  QString error;  // the D-Bus error name, or empty for a plain reply
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const CallCase& c, std::ostream* out) { *out << c.name; }

class ApplicationInterfaceTest : public DesktopActivationTest,
                                 public ::testing::WithParamInterface<CallCase> {};

TEST_P(ApplicationInterfaceTest, AnswersAsTheDesktopEntrySpecificationSays) {
  const CallCase& c = GetParam();
  const auto instance = activation(connect());
  ASSERT_EQ(instance->claim({}), DesktopActivation::Outcome::Instance);

  QDBusMessage call =
      QDBusMessage::createMethodCall(kAppId, DesktopActivation::objectPath(kAppId),
                                     QStringLiteral("org.freedesktop.Application"), c.method);
  call.setArguments(c.arguments);
  const QDBusMessage reply = connect().call(call, QDBus::BlockWithGui, 5000);
  if (c.error.isEmpty()) {
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  } else {
    EXPECT_EQ(reply.errorName(), c.error);
  }
  QTest::qWait(50);  // a window is opened from the event loop, once the caller has its answer
  EXPECT_EQ(static_cast<int>(handled_.size()), c.activations);
}

const QVariantMap kNoPlatformData;

INSTANTIATE_TEST_SUITE_P(
    Calls, ApplicationInterfaceTest,
    ::testing::Values(
        CallCase{"Activate", QStringLiteral("Activate"), {kNoPlatformData}, 1, {}},
        CallCase{
            "NewWindowAction",
            QStringLiteral("ActivateAction"),
            {QStringLiteral("new-window"), QVariant::fromValue(QVariantList{}), kNoPlatformData},
            1,
            {}},
        // Past the moment its asker gives up (0 on the monotonic clock): refused.
        CallCase{"ActivateTooLate",
                 QStringLiteral("Activate"),
                 {QVariantMap{{QStringLiteral("quillnest-deadline"), qint64(0)}}},
                 0,
                 QStringLiteral("org.freedesktop.DBus.Error.TimedOut")},
        CallCase{"UnknownAction",
                 QStringLiteral("ActivateAction"),
                 {QStringLiteral("quit"), QVariant::fromValue(QVariantList{}), kNoPlatformData},
                 0,
                 QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")},
        CallCase{"OpenFiles",
                 QStringLiteral("Open"),
                 {QStringList{QStringLiteral("https://diary.example.org/qn/diary/api")},
                  kNoPlatformData},
                 0,
                 QStringLiteral("org.freedesktop.DBus.Error.NotSupported")}),
    [](const ::testing::TestParamInfo<CallCase>& info) { return info.param.name; });

// A burst of activations (a launcher clicked over and over, or a program that calls Activate
// in a loop) opens a window at once and one more for each second that more came in: never a
// window per call. Each call is answered at once.
TEST_F(DesktopActivationTest, ABurstOfActivationsOpensAFewWindows) {
  const auto instance = activation(connect());
  ASSERT_EQ(instance->claim({}), DesktopActivation::Outcome::Instance);
  QDBusConnection caller = connect();
  QElapsedTimer clock;
  clock.start();
  int answered = 0;
  for (int call = 0; call < 100; ++call) {
    QDBusMessage activate = QDBusMessage::createMethodCall(
        kAppId, DesktopActivation::objectPath(kAppId),
        QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
    activate << QVariantMap{{QStringLiteral("activation-token"), QString::number(call)}};
    if (caller.call(activate, QDBus::BlockWithGui, 5000).type() == QDBusMessage::ReplyMessage) {
      ++answered;
    }
    QTest::qWait(20);  // 100 calls in some 2 s
  }
  const qint64 burst = clock.elapsed();
  QTest::qWait(static_cast<int>(DesktopActivation::kBurst.count()) + 200);
  EXPECT_EQ(answered, 100);
  const auto windows = static_cast<qint64>(handled_.size());
  EXPECT_GE(windows, 1);
  EXPECT_LE(windows, burst / DesktopActivation::kBurst.count() + 2) << "in " << burst << " ms";
  // The last window is for the last launch: its token is the one the user waits on.
  EXPECT_EQ(handled_.back().activationToken, QStringLiteral("99"));
}

// A later start that gives up on a frozen instance runs alone; when the instance thaws, it
// does not serve the request that was given up on, so that one launch makes one window.
TEST_F(DesktopActivationTest, ARequestGivenUpOnIsNotServedByAnInstanceThatThaws) {
  QThread frozen;
  frozen.start();
  std::atomic<int> served{0};
  auto instance = std::make_unique<DesktopActivation>(connect(), kAppId,
                                                      [&](const ActivationRequest&) { ++served; });
  instance->moveToThread(&frozen);
  std::atomic<bool> thaw{false};
  QMetaObject::invokeMethod(instance.get(), [&] {
    ASSERT_EQ(instance->claim({}), DesktopActivation::Outcome::Instance);
    while (!thaw) QThread::msleep(10);  // frozen, as a process that got SIGSTOP
  });

  // The instance owns the name once it is claimed; wait for that.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return connect().interface()->isServiceRegistered(kAppId).value(); }, kWaitLimitMs));
  QElapsedTimer waited;
  waited.start();
  EXPECT_EQ(activation(connect())->claim({}), DesktopActivation::Outcome::Alone);
  EXPECT_LT(waited.elapsed(), 2 * DesktopActivation::kForwardTimeout.count());
  thaw = true;
  QTest::qWait(500);
  EXPECT_EQ(served.load(), 0);

  QMetaObject::invokeMethod(
      instance.get(), [&] { instance.reset(); }, Qt::BlockingQueuedConnection);
  frozen.quit();
  frozen.wait();
}

}  // namespace
}  // namespace quillnest::testing
