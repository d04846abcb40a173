#pragma once
// The heading of a day's section in the diary list, and the clock time shown for the last
// successful refresh. Both read the process's ICU defaults (locale, time zone) on every call
// and keep nothing between calls, so a change of those defaults shows on the next redraw.

#include <QDateTime>
#include <QString>

namespace quillnest {

// "2024-01-05" -> "1月5日 星期五": the month and day without leading zeros, then the full
// weekday name, in Chinese. The day is read in the default time zone and shown in the same
// zone, so the heading names the input's own day wherever the device is. Text that is not a
// valid "yyyy-MM-dd" day (four, two and two ASCII digits, nothing before or after) comes back
// unchanged.
QString prettyDate(const QString& day);

// The time of `moment` in the default locale's medium time style and the default time zone:
// hours, minutes and seconds, no date ("3:04:05 PM", "15:04:05"). Empty for an invalid moment.
QString timeOfDayText(const QDateTime& moment);

}  // namespace quillnest
