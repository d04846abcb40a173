/*
 * Ends a child process in two steps, each bounded by the same grace, so one call blocks for at
 * most twice that.
 */
#include "harness/child_process.h"

namespace quillnest {

void endProcess(QProcess& process, std::chrono::milliseconds grace) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(static_cast<int>(grace.count()))) {
    process.kill();
    process.waitForFinished(static_cast<int>(grace.count()));
  }
}

}  // namespace quillnest
