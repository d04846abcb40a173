#pragma once
// Helpers shared by the tests: driving tasks on the event loop, temporary settings files,
// fixture paths.

#include "platform/network/http_session.h"
#include "platform/runtime/task.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quillnest::testing {

// How long a test waits, with QTest::qWaitFor, for what should come soon: enough for a loaded
// machine and the sanitizers, since only a test that is failing waits it out.
inline constexpr int kWaitLimitMs = 30'000;

// For Task<void>: starts `task` and spins the event loop until it has finished; true when it
// did within `limit`. Past the limit, the task is cancelled and given time to wind down, so
// that it touches nothing of the test after it returns.
bool runToEnd(Task<void> task, std::chrono::milliseconds limit = std::chrono::seconds(30));

// Likewise, and returns the task's result: nothing when it did not finish within `limit`.
template <class T>
std::optional<T> runToEnd(Task<T> task,
                          std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  std::optional<T> result;
  auto wrapper = [](Task<T> inner, std::optional<T>& out) -> Task<void> {
    T value = co_await std::move(inner);
    out.emplace(std::move(value));
  };
  if (!runToEnd(wrapper(std::move(task), result), limit)) return std::nullopt;
  return result;
}

// The store's message when a refresh got no answer of this kind: "连不上：" and the
// transport failure's description.
QString unreachableText(TransportFailure::Kind kind, const QString& detail = {});

// A session that trusts, besides the system's certificates, those of the PEM file `file`, as
// SSL_CERT_FILE makes it (sessions read the variable when they are made). The variable is put
// back as it was.
std::unique_ptr<HttpSession> sessionTrusting(const QString& file);

// The whole of the file at `path`; empty when it cannot be read.
QByteArray readFile(const QString& path);
// Replaces the file at `path` with `bytes`; false when that fails.
[[nodiscard]] bool writeFile(const QString& path, const QByteArray& bytes);

// Path of a file in the project's source tree, e.g. "samples/diary.json".
QString sourcePath(const QString& relative);

// Whether the tests run under another processor's emulation (qemu-user, in the arm64 tree of
// scripts/arm64/tree, which says so in QUILLNEST_EMULATED). The emulator's own memory is then
// part of the process's resident size, and grows with the code it translates.
bool underEmulation();

// Sets environment variables of the process (a value, or nothing to unset one) for the life of
// the object, and puts back what they were.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(
      std::initializer_list<std::pair<const char*, std::optional<QByteArray>>> variables);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

// A fresh settings file in a temporary folder, removed with the object.
class TemporarySettings {
 public:
  TemporarySettings();
  QString filePath() const;

 private:
  QTemporaryDir dir_;
};

}  // namespace quillnest::testing
