/*
 * Takes figures from sorted samples, /proc and the system clock, and runs a server as a child
 * process. The server's standard output is read in two stages: the constructor of ServerProcess
 * takes the first line as the address, then ServedAnswers takes the later ones as answers.
 * ServedAnswers only refers to the process, so the server must outlive it.
 */
#include "bench/measuring.h"

#include "harness/child_process.h"

#include <QProcess>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace quillnest::bench {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // Of 1, 2, 3 and 4, index 2 gives 3.
  return values.empty() ? 0 : values[values.size() / 2];
}

namespace {

std::string procFile(long long pid, const char* name) {
  return (pid == 0 ? std::string("/proc/self/") : "/proc/" + std::to_string(pid) + "/") + name;
}

}  // namespace

long statusKb(const char* field, long long pid) {
  std::ifstream status(procFile(pid, "status"));
  std::string line;
  const std::size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    // The colon must follow at once, so that "Vm" does not match "VmRSS:". stol then skips the
    // blanks and stops before "kB".
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':') {
      return std::stol(line.substr(length + 1));
    }
  }
  return -1;
}

long long monotonicNs() {
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

ServerProcess::ServerProcess(const QString& program, const QStringList& arguments) {
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(program, arguments);
  // Without a whole line by then, the address stays empty, which callers take as failure.
  if (process_.waitForStarted() && process_.waitForReadyRead(120000) && process_.canReadLine()) {
    base_ = QString::fromUtf8(process_.readLine()).trimmed();
  }
}

ServerProcess::~ServerProcess() { endProcess(process_); }

std::vector<std::pair<int, long long>> ServedAnswers::takeNew() {
  // The outcome is ignored, since lines may already be buffered when nothing new arrives within 50
  // ms.
  server_.waitForReadyRead(50);
  std::vector<std::pair<int, long long>> answers;
  while (server_.canReadLine()) {
    int status = 0;
    long long bytes = 0;
    if (std::sscanf(server_.readLine().constData(), "%d %lld", &status, &bytes) == 2) {
      answers.emplace_back(status, bytes);
    }
  }
  return answers;
}

}  // namespace quillnest::bench
