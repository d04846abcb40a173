// Refreshing from TLS servers the session must not trust, and from one it trusts only through
// a test authority named by SSL_CERT_FILE. Nothing falls back to plain HTTP.

#include "store/diary_store.h"

#include "harness/local_http_server.h"
#include "tests/reliability/refresh_probe.h"
#include "tests/reliability/test_certificates.h"
#include "tests/testkit/test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace quillnest {
namespace {

using namespace std::chrono_literals;
using testing::TestCertificates;
using testing::TlsIdentity;
using Kind = TransportFailure::Kind;

const QByteArray kFeed =
    R"({"entries":[{"id":"t","author":"kpm","date":"2026-05-05","title":"secure","done":[],"problems":[],"body":""}]})";

using testing::sessionTrusting;

// The tests share one set of certificates, made before the first and deleted after the last, since
// making them runs the openssl command. Each test has its own store_, read for the outcome once
// refreshFrom returns.
class TlsServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { certificates_ = new TestCertificates(); }
  static void TearDownTestSuite() {
    delete certificates_;
    certificates_ = nullptr;
  }
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body is then left out, so a machine where the
    // identities cannot be made reports skips, not failures.
    if (!certificates_->problem().isEmpty()) {
      GTEST_SKIP() << "no test certificates: " << certificates_->problem().toStdString();
    }
  }

  // One refresh through `session` from a TLS server with `identity`.
  testing::RefreshRun refreshFrom(HttpSession& session, const TlsIdentity& identity,
                                  LocalHttpServer& server) {
    server.useTls(identity.certificate, identity.key);
    // A new store replaces the last on each call, so no error or entry of an earlier case carries
    // over into the next. The address is read once, after useTls, and the lambda returns that
    // copy.
    store_ = std::make_unique<DiaryStore>(DiaryStore::Dependencies{
        &session, [address = server.url(QStringLiteral("/api"))] { return address; }, 5s});
    return testing::refreshAndWatch(*store_);
  }

  static TestCertificates* certificates_;
  std::unique_ptr<DiaryStore> store_;
};

TestCertificates* TlsServerTest::certificates_ = nullptr;

TEST_F(TlsServerTest, CertificatesItCannotVerifyFailTheSecureConnection) {
  const std::unique_ptr<HttpSession> trustingTheAuthority =
      sessionTrusting(certificates_->authorityFile());
  HttpSession trustingTheSystemOnly;
  // Each row pairs a session with an identity it must refuse: the self-signed one fails under
  // either trust, forLoopback fails only for want of the authority, and forAnotherHost has a
  // trusted signer but the wrong host.
  const struct {
    const char* name;
    HttpSession* session;
    const TlsIdentity* identity;
  } cases[] = {
      {"self-signed", &trustingTheSystemOnly, &certificates_->selfSigned},
      {"self-signed, with the test authority trusted", trustingTheAuthority.get(),
       &certificates_->selfSigned},
      {"from the test authority, not trusted", &trustingTheSystemOnly, &certificates_->forLoopback},
      {"for another host", trustingTheAuthority.get(), &certificates_->forAnotherHost},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LocalHttpServer server([](const ServedRequest&) { return ScriptedReply::ok(kFeed); });
    const testing::RefreshRun run = refreshFrom(*c.session, *c.identity, server);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(store_->error().value_or(QString()),
              testing::unreachableText(Kind::SecureConnectionFailed));
    EXPECT_FALSE(store_->loading());
    EXPECT_TRUE(store_->entries().empty());
    EXPECT_FALSE(store_->lastUpdated());
    // Verification fails during the handshake, before an HTTP request is sent, so the handler
    // never runs.
    EXPECT_EQ(server.requestCount(), 0);
    // At least one turn while loading shows that the refresh left the event loop running.
    EXPECT_GT(run.loopTurnsWhileLoading, 0);
  }
}

TEST_F(TlsServerTest, TheTestAuthorityTrustedThroughSslCertFileSucceeds) {
  const std::unique_ptr<HttpSession> session = sessionTrusting(certificates_->authorityFile());
  LocalHttpServer server([](const ServedRequest&) { return ScriptedReply::ok(kFeed); });
  const testing::RefreshRun run = refreshFrom(*session, certificates_->forLoopback, server);
  ASSERT_TRUE(run.finished);
  // The message is evaluated only when the check fails, which is just when error() holds a value
  // to dereference.
  EXPECT_FALSE(store_->error()) << store_->error()->toStdString();
  ASSERT_EQ(store_->entries().size(), 1u);
  EXPECT_TRUE(store_->lastUpdated());
}

TEST_F(TlsServerTest, ARedirectFromHttpsToHttpIsRefused) {
  const std::unique_ptr<HttpSession> session = sessionTrusting(certificates_->authorityFile());
  LocalHttpServer plain([](const ServedRequest&) { return ScriptedReply::ok(kFeed); });
  // The handler asks for plain's address when a request arrives, so plain is declared first and
  // outlives this server.
  LocalHttpServer secure([&](const ServedRequest&) {
    return ScriptedReply::redirectTo(plain.url(QStringLiteral("/api/entries")).toUtf8());
  });
  const testing::RefreshRun run = refreshFrom(*session, certificates_->forLoopback, secure);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(store_->error().value_or(QString()), testing::unreachableText(Kind::InsecureRedirect));
  // Since plain would answer with a good feed, a count of zero shows that the redirect was not
  // followed.
  EXPECT_EQ(plain.requestCount(), 0);
}

}  // namespace
}  // namespace quillnest
