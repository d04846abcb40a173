#include "tests/session/app_process.h"

#include "harness/child_process.h"
#include "tests/testkit/test_support.h"

#include <QDir>
#include <QSettings>
#include <QTest>

namespace quillnest::testing {

QString appExecutable() { return QStringLiteral(QUILLNEST_APP_EXECUTABLE); }

AppProcess::AppProcess(QProcessEnvironment environment, const QString& apiBase,
                       const QStringList& arguments) {
  const QDir home(home_.path());
  home.mkpath(QStringLiteral("config/Quillnest"));
  {
    QSettings settings(home.filePath(QStringLiteral("config/Quillnest/Quillnest.conf")),
                       QSettings::IniFormat);
    settings.setValue(QStringLiteral("apiBase"), apiBase);
  }
  environment.insert(QStringLiteral("HOME"), home.path());
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  // Under the sanitizers, the leak check cannot judge the app's process in a real session: it
  // runs after Qt has unloaded the platform's plugins, so what libdbus and the plugins keep for
  // the process's life is reported from unknown modules that no suppression can name. It stays
  // on for the tests that run the screens in-process.
  if (QString options = environment.value(QStringLiteral("ASAN_OPTIONS")); !options.isEmpty()) {
    options.replace(QStringLiteral("detect_leaks=1"), QStringLiteral("detect_leaks=0"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), options);
  }
  process_.setProcessEnvironment(environment);
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.start(appExecutable(), arguments);
  process_.waitForStarted();
}

AppProcess::~AppProcess() { endProcess(process_, std::chrono::seconds(3)); }

bool AppProcess::waitForExit(std::chrono::milliseconds limit) {
  return QTest::qWaitFor([&] { return process_.state() == QProcess::NotRunning; },
                         static_cast<int>(limit.count()));
}

QString AppProcess::output() {
  output_ += QString::fromLocal8Bit(process_.readAll());
  return output_;
}

}  // namespace quillnest::testing
