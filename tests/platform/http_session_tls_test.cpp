#include "platform/network/http_session.h"

#include "harness/local_http_server.h"
#include "tests/testkit/test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace quillnest {
namespace {

using namespace std::chrono_literals;
using testing::runToEnd;
using Kind = TransportFailure::Kind;

// A self-signed identity for 127.0.0.1, for these tests only (valid 2000 to 2125).
constexpr char kCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBpDCCAUmgAwIBAgIUAZ8WZUetfubMG+dnSS8L3daGRe8wCgYIKoZIzj0EAwIw
LjESMBAGA1UEAwwJMTI3LjAuMC4xMRgwFgYDVQQKDA9RdWlsbG5lc3QgdGVzdHMw
IBcNMDAwMTAxMDAwMDAwWhgPMjEyNTAxMDEwMDAwMDBaMC4xEjAQBgNVBAMMCTEy
Ny4wLjAuMTEYMBYGA1UECgwPUXVpbGxuZXN0IHRlc3RzMFkwEwYHKoZIzj0CAQYI
KoZIzj0DAQcDQgAE1eROHu2YtX0+lIp3rEeP1mIBfZ0/wZYMudsJSJ8ttPKVJJUL
d9XKGOU71eIyuhv8KN99TShD/8JbfB/yN9t/8aNDMEEwDwYDVR0TAQH/BAUwAwEB
/zAPBgNVHREECDAGhwR/AAABMB0GA1UdDgQWBBS6K41vUGn0t2JjNw7Bxy4t3yaf
HzAKBggqhkjOPQQDAgNJADBGAiEAlInt9UMBl4N3dWeV0fAhuXPKcgISiMc1NwED
x0KJB48CIQDlcdS8vHlcdxtOl2NQfeufpXKD9WqFiUpc7Bf/4sb8Rw==
-----END CERTIFICATE-----
)";
constexpr char kPrivateKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg3hB1fNLVXh8gumYi
UIKbWtN+0holO5mSOfcyWepjjiehRANCAATV5E4e7Zi1fT6UinesR4/WYgF9nT/B
lgy52wlIny208pUklQt31coY5TvV4jK6G/wo331NKEP/wlt8H/I323/x
-----END PRIVATE KEY-----
)";

class HttpSessionTlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QFile file(certificateFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kCertificate);
    file.close();
    tlsServer_.useTls(QSslCertificate(kCertificate), QSslKey(kPrivateKey, QSsl::Ec));
    ASSERT_TRUE(tlsServer_.url().startsWith("https://127.0.0.1:"));
  }

  QString certificateFile() const { return dir_.filePath("trusted.pem"); }

  // A session that trusts the test identity, as SSL_CERT_FILE makes it.
  std::unique_ptr<HttpSession> trustingSession() {
    return testing::sessionTrusting(certificateFile());
  }

  static HttpResult fetch(HttpSession& session, const QString& url) {
    std::optional<HttpResult> result = runToEnd(session.get(QUrl(url), 10s));
    return result ? *result : HttpResult(TransportFailure{});
  }

  QTemporaryDir dir_;
  LocalHttpServer tlsServer_{[](const ServedRequest&) { return ScriptedReply::ok("secret"); }};
};

TEST_F(HttpSessionTlsTest, RefusesAServerItDoesNotTrust) {
  HttpSession session;
  const HttpResult result = fetch(session, tlsServer_.url("/entries"));
  ASSERT_TRUE(std::holds_alternative<TransportFailure>(result));
  EXPECT_EQ(std::get<TransportFailure>(result).kind, Kind::SecureConnectionFailed);
  EXPECT_EQ(tlsServer_.requestCount(), 0);
}

TEST_F(HttpSessionTlsTest, TrustsTheCertificatesOfSslCertFile) {
  const HttpResult result = fetch(*trustingSession(), tlsServer_.url("/entries"));
  ASSERT_TRUE(std::holds_alternative<HttpAnswer>(result))
      << std::get<TransportFailure>(result).description.toStdString();
  EXPECT_EQ(std::get<HttpAnswer>(result).body, "secret");
}

TEST_F(HttpSessionTlsTest, ARequestCancelledWhileTheCertificatesLoadSendsNothing) {
  // A new file's certificates are read on a worker thread, which the request waits for.
  const std::unique_ptr<HttpSession> session = trustingSession();
  std::optional<HttpResult> result;
  auto fetchOnce = [&]() -> Task<void> {
    result = co_await session->get(QUrl(tlsServer_.url("/entries")), 10s);
  };
  const TaskHandle handle = fetchOnce().start();
  EXPECT_FALSE(handle->isFinished());
  handle->cancel();
  ASSERT_TRUE(QTest::qWaitFor([&] { return handle->isFinished(); }, testing::kWaitLimitMs));
  ASSERT_TRUE(result && std::holds_alternative<TransportFailure>(*result));
  EXPECT_EQ(std::get<TransportFailure>(*result).kind, Kind::Cancelled);
  EXPECT_EQ(tlsServer_.requestCount(), 0);

  // The certificates still come, and the next request trusts them.
  const HttpResult next = fetch(*session, tlsServer_.url("/entries"));
  ASSERT_TRUE(std::holds_alternative<HttpAnswer>(next));
  EXPECT_EQ(std::get<HttpAnswer>(next).body, "secret");
}

TEST_F(HttpSessionTlsTest, RedirectsOnlyToSchemesAsSafe) {
  LocalHttpServer plainServer([](const ServedRequest&) { return ScriptedReply::ok("plain"); });
  const auto redirectTo = [](QString target) {
    return [target](const ServedRequest&) { return ScriptedReply::redirectTo(target.toUtf8()); };
  };
  const std::unique_ptr<HttpSession> session = trustingSession();

  tlsServer_.setHandler(redirectTo(plainServer.url("/entries")));
  const HttpResult down = fetch(*session, tlsServer_.url("/entries"));
  ASSERT_TRUE(std::holds_alternative<TransportFailure>(down));
  EXPECT_EQ(std::get<TransportFailure>(down).kind, Kind::InsecureRedirect);
  EXPECT_EQ(plainServer.requestCount(), 0);

  LocalHttpServer redirector(redirectTo(tlsServer_.url("/secure")));
  tlsServer_.setHandler([](const ServedRequest&) { return ScriptedReply::ok("upgraded"); });
  const HttpResult up = fetch(*session, redirector.url("/entries"));
  ASSERT_TRUE(std::holds_alternative<HttpAnswer>(up));
  EXPECT_EQ(std::get<HttpAnswer>(up).body, "upgraded");
}

}  // namespace
}  // namespace quillnest
