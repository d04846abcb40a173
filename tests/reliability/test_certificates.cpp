/*
 * Makes a test authority, two server certificates signed by it and a self-signed one by running
 * openssl in a temporary folder, then loads the three server identities into memory. The
 * constructor does all of it in a fixed order, because signing needs the authority's key and
 * certificate on disk, and it stops at the first step that fails. Loading comes last, so after an
 * early stop the identities are still null. The files, the authority's included, last as long as
 * the object.
 */
#include "tests/reliability/test_certificates.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace quillnest::testing {
namespace {

// `-nodes` leaves the key without a passphrase, so openssl doesn't stop to ask for one and the key
// loads without one. The key type has to match the QSsl::Ec given when loading.
const QStringList kNewEcKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                               "-nodes"};

}  // namespace

TestCertificates::TestCertificates() {
  if (!dir_.isValid()) {
    problem_ = QStringLiteral("no temporary folder");
    return;
  }
  const auto path = [this](const char* name) { return dir_.filePath(QString::fromLatin1(name)); };
  const QStringList authority = QStringList{"req", "-x509"} + kNewEcKey +
                                QStringList{"-keyout", path("ca.key"),
                                            "-out",    path("ca.pem"),
                                            "-days",   "3650",
                                            "-subj",   "/CN=Quillnest test CA",
                                            "-addext", "basicConstraints=critical,CA:TRUE",
                                            "-addext", "keyUsage=critical,keyCertSign,cRLSign"};
  if (!run(authority)) return;

  // Two openssl runs: one makes a key and a request, the other signs the request as the authority.
  // The extensions go through a file because signing does not take them from the request by
  // default. For "loopback" this leaves loopback.ext, .key, .csr and .pem in the folder.
  const auto signedLeaf = [&](const char* name, const QString& altName) {
    const QString base = dir_.filePath(QString::fromLatin1(name));
    QFile extensions(base + ".ext");
    if (!extensions.open(QIODevice::WriteOnly)) return false;
    extensions.write(
        ("subjectAltName=" + altName + "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
            .toLatin1());
    // Closing flushes the text to disk before another process reads it.
    extensions.close();
    return run(QStringList{"req"} + kNewEcKey +
               QStringList{"-keyout", base + ".key", "-out", base + ".csr", "-subj",
                           "/CN=Quillnest test server"}) &&
           run({"x509", "-req", "-in", base + ".csr", "-CA", path("ca.pem"), "-CAkey",
                path("ca.key"), "-CAcreateserial", "-days", "3650", "-extfile", base + ".ext",
                "-out", base + ".pem"});
  };
  if (!signedLeaf("loopback", QStringLiteral("IP:127.0.0.1"))) return;
  if (!signedLeaf("other", QStringLiteral("DNS:diary.example.invalid"))) return;
  const QStringList self = QStringList{"req", "-x509"} + kNewEcKey +
                           QStringList{"-keyout", path("self.key"),
                                       "-out",    path("self.pem"),
                                       "-days",   "3650",
                                       "-subj",   "/CN=127.0.0.1",
                                       "-addext", "subjectAltName=IP:127.0.0.1"};
  if (!run(self)) return;

  forLoopback = load(QStringLiteral("loopback"));
  forAnotherHost = load(QStringLiteral("other"));
  selfSigned = load(QStringLiteral("self"));
}

QString TestCertificates::authorityFile() const { return dir_.filePath(QStringLiteral("ca.pem")); }

bool TestCertificates::run(const QStringList& arguments) {
  QProcess openssl;
  openssl.start(QStringLiteral("openssl"), arguments);
  // The wait returns false both when openssl cannot be started and when it is still running after
  // 30 seconds; the other two checks catch a crash and an error code.
  if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
      openssl.exitCode() != 0) {
    problem_ = QStringLiteral("openssl %1 failed: %2")
                   .arg(arguments.first(), QString::fromLocal8Bit(openssl.readAllStandardError()));
    return false;
  }
  return true;
}

TlsIdentity TestCertificates::load(const QString& name) {
  TlsIdentity identity;
  QFile certificate(dir_.filePath(name + ".pem"));
  QFile key(dir_.filePath(name + ".key"));
  if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) {
    problem_ = QStringLiteral("cannot read the %1 identity").arg(name);
    return identity;
  }
  identity.certificate = QSslCertificate(certificate.readAll(), QSsl::Pem);
  identity.key = QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem);
  // Unparsable PEM gives null objects instead of an error, so it has to be asked for here.
  if (identity.certificate.isNull() || identity.key.isNull()) {
    problem_ = QStringLiteral("the %1 identity does not load").arg(name);
  }
  return identity;
}

}  // namespace quillnest::testing
