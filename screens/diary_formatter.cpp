/*
 * Forwards to free text functions; the `quillnest::` qualifier keeps the member prettyDate() from
 * calling itself.
 */
#include "screens/diary_formatter.h"

#include "screens/text/day_heading.h"

namespace quillnest {

QString DiaryFormatter::prettyDate(const QString& day) { return quillnest::prettyDate(day); }

QString DiaryFormatter::timeOfDay(const QDateTime& moment) { return timeOfDayText(moment); }

}  // namespace quillnest
