#pragma once
// What the benchmark programs share: medians, a process's memory and time, and starting a
// server.

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QProcess;

namespace quillnest::bench {

// The median of `values` (the upper one of an even count); 0 when there are none.
double median(std::vector<double> values);

// A "VmXxx:   1234 kB" line of /proc/<pid>/status (this process's when `pid` is 0), in kB; -1
// when there is none.
long statusKb(const char* field, long long pid = 0);

// The processor time that process `pid` has used so far, in clock ticks; -1 when it is gone.
long long processorTicks(long long pid);

// The system's monotonic clock, in nanoseconds: the clock that frame_observer.h writes.
long long monotonicNs();

// Starts `program` with `arguments` and gives the base address it prints on its first line;
// empty when it did not start or printed none within two minutes.
QString startServer(QProcess& server, const QString& program, const QStringList& arguments);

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
