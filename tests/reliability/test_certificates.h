#pragma once
// TLS identities for tests, made afresh with the openssl command: a test certificate authority,
// identities it signs, and one that signs itself. Nothing here is trusted by anybody but the
// test that names the authority's file.

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

namespace quillnest::testing {

struct TlsIdentity {
  QSslCertificate certificate;
  QSslKey key;
};

class TestCertificates {
 public:
  TestCertificates();

  // Empty when every identity was made; otherwise what went wrong.
  const QString& problem() const { return problem_; }
  // The authority's certificate, as a PEM file (for SSL_CERT_FILE).
  QString authorityFile() const;

  // Signed by the test authority for 127.0.0.1.
  TlsIdentity forLoopback;
  // Signed by the test authority for another host.
  TlsIdentity forAnotherHost;
  // For 127.0.0.1, signed by itself.
  TlsIdentity selfSigned;

 private:
  bool run(const QStringList& arguments);
  TlsIdentity load(const QString& name);

  QTemporaryDir dir_;
  QString problem_;
};

}  // namespace quillnest::testing
