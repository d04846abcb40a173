#pragma once
// The certificates that the HTTP session trusts: Qt's trust store (the system's), plus the PEM
// file named by SSL_CERT_FILE, as OpenSSL programs understand it (Qt's OpenSSL backend reads
// the system's certificate folders but not that variable).
//
// Getting them ready means loading Qt's TLS backend and OpenSSL, and reading a bundle of a few
// hundred certificates when a file is named: from a hundredth to a good fifth of a second. That
// is done once per process and file, on a worker thread, so the main thread goes on drawing
// (the app's first frame, in particular, never waits for it).

#include "platform/runtime/task.h"

#include <QSslConfiguration>
#include <QString>

#include <optional>

namespace quillnest {

// Starts getting the configuration for `certificateFile` (empty: none) ready, unless that has
// started already. Main thread only.
void prepareTrustedTlsConfiguration(const QString& certificateFile);

// The configuration for `certificateFile`, when it is ready (at once if it is already). Empty
// when the awaiting task is cancelled first. Main thread only.
Task<std::optional<QSslConfiguration>> trustedTlsConfiguration(QString certificateFile);

}  // namespace quillnest
