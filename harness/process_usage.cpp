#include "harness/process_usage.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QtCore/qtestsupport_core.h>

namespace quillnest {
namespace {

QByteArray procFile(qint64 pid, const char* name) {
  QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
  // Files of /proc have no size ahead: read until the end.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

std::optional<qint64> residentBytes(qint64 pid) {
  for (const QByteArray& line : procFile(pid, "status").split('\n')) {
    if (!line.startsWith("VmRSS:")) continue;
    // "VmRSS:     123456 kB"
    const QList<QByteArray> fields = line.mid(6).simplified().split(' ');
    bool ok = false;
    const qint64 kilobytes = fields.value(0).toLongLong(&ok);
    if (ok && fields.value(1) == "kB") return kilobytes * 1024;
  }
  return std::nullopt;
}

std::optional<qint64> processorTicks(qint64 pid) {
  const QByteArray stat = procFile(pid, "stat");
  // The name in parentheses may hold spaces; the fields after it start with the state (field
  // 3): user time is field 14 and system time field 15.
  const qsizetype end = stat.lastIndexOf(')');
  if (end < 0) return std::nullopt;
  const QList<QByteArray> fields = stat.mid(end + 1).simplified().split(' ');
  if (fields.size() < 13) return std::nullopt;
  bool userOk = false, systemOk = false;
  const qint64 user = fields.at(11).toLongLong(&userOk);
  const qint64 system = fields.at(12).toLongLong(&systemOk);
  if (!userOk || !systemOk) return std::nullopt;
  return user + system;
}

bool waitUntilIdle(qint64 pid, std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
  std::optional<qint64> last = processorTicks(pid);
  QElapsedTimer overall, quietFor;
  overall.start();
  quietFor.start();
  while (last && overall.elapsed() < limit.count()) {
    QTest::qWait(100);
    const std::optional<qint64> now = processorTicks(pid);
    if (!now) return false;
    if (*now != *last) {
      last = now;
      quietFor.restart();
    } else if (quietFor.elapsed() >= quiet.count()) {
      return true;
    }
  }
  return false;
}

}  // namespace quillnest
