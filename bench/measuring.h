#pragma once
// What the benchmark programs share: medians, the process's memory, and starting a server.

#include <QString>
#include <QStringList>

#include <vector>

class QProcess;

namespace quillnest::bench {

// The median of `values` (the upper one of an even count); 0 when there are none.
double median(std::vector<double> values);

// A "VmXxx:   1234 kB" line of /proc/self/status, in kB; -1 when there is none.
long statusKb(const char* field);

// Starts `program` with `arguments` and gives the base address it prints on its first line;
// empty when it did not start or printed none within two minutes.
QString startServer(QProcess& server, const QString& program, const QStringList& arguments);

}  // namespace quillnest::bench
