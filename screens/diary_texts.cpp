/*
 * Holds no state: both calls go straight to free functions, prettyDate() by its qualified name.
 */
#include "screens/diary_texts.h"

#include "screens/text/day_heading.h"

namespace quillnest {

QString DiaryTexts::prettyDate(const QString& day) { return quillnest::prettyDate(day); }

QString DiaryTexts::timeOfDay(const QDateTime& moment) { return timeOfDayText(moment); }

}  // namespace quillnest
