#pragma once
// Helpers shared by the tests: driving tasks on the event loop, temporary settings files,
// fixture paths.

#include "platform/main_task.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <optional>

namespace quillnest::testing {

// Processes events until `done()` holds or `limit` passes; returns whether it held.
bool spinUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(30));

// Starts `task` and spins the event loop until it has finished; returns its result.
template <class T>
std::optional<T> runToEnd(Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  std::optional<T> result;
  auto wrapper = [](Task<T> inner, std::optional<T>& out) -> Task<void> {
    out.emplace(co_await std::move(inner));
  };
  TaskHandle handle = wrapper(std::move(task), result).start();
  spinUntil([&] { return handle->isFinished(); }, limit);
  return result;
}

// For Task<void>: true when it finished within `limit`.
bool runToEnd(Task<void> task, std::chrono::milliseconds limit = std::chrono::seconds(30));

// Path of a file in the project's source tree, e.g. "samples/diary.json".
QString sourcePath(const QString& relative);
// Path below the external test data folder laid beside the project, or empty when that folder
// is absent (tests then skip, saying so).
QString sharedDataPath(const QString& relative);

// Points the user's configuration, data and cache folders into `home` and clears any proxy
// from the environment (the tests talk to 127.0.0.1 only), so that no test reads or writes the
// user's real files. Before the application exists: Qt reads these folders once.
void useScratchEnvironment(const QTemporaryDir& home);

// A fresh settings file in a temporary folder, removed with the object.
class TemporarySettings {
 public:
  TemporarySettings();
  QString filePath() const;

 private:
  QTemporaryDir dir_;
};

}  // namespace quillnest::testing
