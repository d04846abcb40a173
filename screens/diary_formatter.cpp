/*
 * Hands each call to the shared text functions, first reducing a section name to the day behind
 * its prefix.
 */
#include "screens/diary_formatter.h"

#include "screens/day_section.h"
#include "screens/text/day_heading.h"

namespace quillnest {

QString DiaryFormatter::prettyDate(const QString& day) { return quillnest::prettyDate(day); }

QString DiaryFormatter::sectionHeading(const QString& section) {
  return quillnest::prettyDate(dayOfSection(section));
}

QString DiaryFormatter::timeOfDay(const QDateTime& moment) { return timeOfDayText(moment); }

}  // namespace quillnest
