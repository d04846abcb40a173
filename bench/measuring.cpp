/*
 * Reads a process's memory and processor time from Linux's /proc, takes the monotonic time and
 * talks to a server program through its standard output. A server prints its address first and its
 * answers after that, so startServer has to take the first line before ServedAnswers reads the
 * rest from the same process.
 */
#include "bench/measuring.h"

#include <QProcess>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace quillnest::bench {

double median(std::vector<double> values) {
  // `values` is the function's own copy, so the caller's order stays. 4, 1, 3, 2 sorts to 1, 2, 3,
  // 4, and index 4 / 2 gives 3.
  std::sort(values.begin(), values.end());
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
    // The colon has to follow directly, or a name that merely begins another one, as "Vm" begins
    // "VmRSS", would match.
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':') {
      // stol skips the blanks before the number and stops at the unit behind it.
      return std::stol(line.substr(length + 1));
    }
  }
  return -1;
}

long long processorTicks(long long pid) {
  std::ifstream stat(procFile(pid, "stat"));
  std::string line;
  if (!std::getline(stat, line)) return -1;
  // The name in parentheses may hold spaces; the fields after it start with the state
  // (field 3): user time is field 14 and system time field 15.
  const std::size_t end = line.rfind(')');
  if (end == std::string::npos) return -1;
  std::istringstream fields(line.substr(end + 1));
  std::string field;
  long long user = -1, system = -1;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14) user = std::stoll(field);
    if (number == 15) system = std::stoll(field);
  }
  return user < 0 || system < 0 ? -1 : user + system;
}

long long monotonicNs() {
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

QString startServer(QProcess& server, const QString& program, const QStringList& arguments) {
  server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  server.start(program, arguments);
  // Output may come in pieces: when the first piece holds no whole line, the start counts as
  // failed.
  if (!server.waitForStarted() || !server.waitForReadyRead(120000) || !server.canReadLine()) {
    return {};
  }
  return QString::fromUtf8(server.readLine()).trimmed();
}

std::vector<std::pair<int, long long>> ServedAnswers::takeNew() {
  server_.waitForReadyRead(50);
  std::vector<std::pair<int, long long>> answers;
  while (server_.canReadLine()) {
    int status = 0;
    long long bytes = 0;
    // A line that does not begin with two numbers is dropped.
    if (std::sscanf(server_.readLine().constData(), "%d %lld", &status, &bytes) == 2) {
      answers.emplace_back(status, bytes);
    }
  }
  return answers;
}

}  // namespace quillnest::bench
