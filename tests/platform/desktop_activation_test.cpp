// The app's single instance on the session bus: the first claim makes the instance, a later
// one hands its request over, and the freedesktop Application interface answers as the
// desktop entry standard has it. Each test has a bus of its own.

#include "platform/desktop_activation.h"
#include "tests/testkit/private_session_bus.h"
#include "tests/testkit/test_support.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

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
  // Must be an ASSERT, since front() on an empty vector is undefined.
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
  // BlockWithGui keeps the event loop running during the wait, which lets the instance on this
  // same thread answer; after 5000 ms an error reply comes back and either branch below fails.
  const QDBusMessage reply = connect().call(call, QDBus::BlockWithGui, 5000);
  if (c.error.isEmpty()) {
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  } else {
    EXPECT_EQ(reply.errorName(), c.error);
  }
  // The claim above adds nothing to the list, so the count comes from the call alone: 1 for
  // "new-window", 0 for "quit".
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

}  // namespace
}  // namespace quillnest::testing
