#pragma once
// What the benchmark programs share: medians, a process's memory, the clock, and the server
// a benchmark runs.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace quillnest::bench {

// The median of `values` (the upper one of an even count); 0 when there are none.
double median(std::vector<double> values);

// A "VmXxx:   1234 kB" line of /proc/<pid>/status (this process's when `pid` is 0), in kB; -1
// when there is none.
long statusKb(const char* field, long long pid = 0);

// The system's monotonic clock, in nanoseconds: the clock that frame_observer.h writes.
long long monotonicNs();

// A server that a benchmark talks to: `program` started with `arguments`, which prints its base
// address on its first line. Stopped with the object.
class ServerProcess {
 public:
  ServerProcess(const QString& program, const QStringList& arguments);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // The address it printed; empty when it did not start or printed none within two minutes.
  const QString& base() const { return base_; }
  QProcess& process() { return process_; }

 private:
  QProcess process_;
  QString base_;
};

// The answers that quillnest-bench-server reports, one "<status> <body bytes>" line each.
class ServedAnswers {
 public:
  explicit ServedAnswers(QProcess& server) : server_(server) {}
  // Status and body bytes of the answers since the last call.
  std::vector<std::pair<int, long long>> takeNew();

 private:
  QProcess& server_;
};

}  // namespace quillnest::bench
