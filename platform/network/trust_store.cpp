#include "platform/network/trust_store.h"

#include "platform/runtime/mailbox.h"
#include "platform/runtime/thread_checks.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QSslCertificate>

#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace quillnest {
namespace {

QSslConfiguration loadConfiguration(const QString& certificateFile) {
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  if (certificateFile.isEmpty()) return configuration;
  const QList<QSslCertificate> extra = QSslCertificate::fromPath(certificateFile, QSsl::Pem);
  if (!extra.isEmpty()) {
    // Naming certificates turns off Qt's loading of the system's on demand: name those too.
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
  }
  return configuration;
}

// One file's configuration, loading or loaded. Touched on the main thread only: the worker
// hands its result over through the main thread's event loop.
struct Loading {
  std::optional<QSslConfiguration> configuration;
  std::vector<std::function<void()>> waiters;
};

// The loadings' own threads, each ending with its work: OpenSSL keeps some state for each
// thread that used it, and lets go of it only as the thread ends. As the application goes, each
// is joined, which waits for it to its very end, that state let go, before Qt's and OpenSSL's
// globals go. (Qt's own threads, a pool's among them, cannot be joined: one that has said it is
// done may still be on its way out, its OpenSSL state not yet freed.) Main thread only; never
// destroyed, like the session.
std::vector<std::thread>& loaders() {
  QUILLNEST_ASSERT_MAIN_THREAD();
  static auto* const threads = [] {
    auto* made = new std::vector<std::thread>();
    qAddPostRoutine([] {
      for (std::thread& thread : std::exchange(loaders(), {})) thread.join();
    });
    return made;
  }();
  return *threads;
}

std::shared_ptr<Loading> loadingFor(const QString& certificateFile) {
  QUILLNEST_ASSERT_MAIN_THREAD();
  static QHash<QString, std::shared_ptr<Loading>> started;
  std::shared_ptr<Loading>& loading = started[certificateFile];
  if (loading) return loading;
  loading = std::make_shared<Loading>();
  Mailbox& mainThread = mainThreadMailbox();  // made here, on the main thread
  loaders().emplace_back([certificateFile, loading, &mainThread] {
    QSslConfiguration configuration = loadConfiguration(certificateFile);
    mainThread.post([loading, configuration = std::move(configuration)]() mutable {
      loading->configuration = std::move(configuration);
      for (auto& waiter : std::exchange(loading->waiters, {})) waiter();
    });
  });
  return loading;
}

}  // namespace

void prepareTrustedTlsConfiguration(const QString& certificateFile) { loadingFor(certificateFile); }

Task<std::optional<QSslConfiguration>> trustedTlsConfiguration(QString certificateFile) {
  const std::shared_ptr<Loading> loading = loadingFor(certificateFile);
  if (loading->configuration) co_return loading->configuration;
  const TaskHandle control = co_await currentTaskControl();
  co_await suspendWithControl([&](const TaskHandle& taskControl, auto resume) {
    // Resumed once: by the loading's end or by a cancellation, whichever comes first.
    auto once = std::make_shared<std::function<void()>>(std::move(resume));
    auto wake = [once] {
      if (auto resumeNow = std::exchange(*once, nullptr)) resumeNow();
    };
    loading->waiters.push_back(wake);
    if (taskControl) {
      // Not resumed inside the cancelling call: from the event loop, as a reply would be.
      taskControl->setCancelHook([wake] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), wake, Qt::QueuedConnection);
      });
    }
  });
  if (control && control->isCancelled()) co_return std::nullopt;
  co_return loading->configuration;
}

}  // namespace quillnest
