#include "bench/measuring.h"

#include <QProcess>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

namespace quillnest::bench {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

long statusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':') {
      return std::stol(line.substr(length + 1));
    }
  }
  return -1;
}

QString startServer(QProcess& server, const QString& program, const QStringList& arguments) {
  server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  server.start(program, arguments);
  if (!server.waitForStarted() || !server.waitForReadyRead(120000) || !server.canReadLine()) {
    return {};
  }
  return QString::fromUtf8(server.readLine()).trimmed();
}

}  // namespace quillnest::bench
