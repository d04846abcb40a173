#pragma once
// The heading of a day's section in the diary list, and the clock time shown for the last
// successful refresh. Both read the process's ICU defaults (locale, time zone), and the time
// its locale variables, on every call and keep nothing between calls, so a change of those
// shows on the next redraw.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

namespace quillnest {

// "2024-01-05" -> "1月5日 星期五": the month and day without leading zeros, then the full
// weekday name, in Chinese. The day is read in the default time zone and shown in the same
// zone, so the heading names the input's own day wherever the device is. Text that is not a
// valid "yyyy-MM-dd" day (four, two and two ASCII digits, nothing before or after) comes back
// unchanged.
QString prettyDate(const QString& day);

// The time of `moment` in the medium time style of the user's time locale and in the default
// time zone: hours, minutes and seconds, no date ("3:04:05 PM", "15:04:05"). Empty for an
// invalid moment. The time locale is picked as the C library picks a category's: LC_ALL, then
// LC_TIME, then LANG, the first set and not empty (so LANG=en_US.UTF-8 with
// LC_TIME=de_DE.UTF-8 gives German time); ICU's default locale when none is set.
QString timeOfDayText(const QDateTime& moment);

// Reads one variable of the environment: its value, empty when it is not set.
using EnvironmentReader = std::function<QByteArray(const char* name)>;
// The same, with the variables read through `environment` rather than from the process.
QString timeOfDayText(const QDateTime& moment, const EnvironmentReader& environment);

}  // namespace quillnest
